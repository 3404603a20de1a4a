# The side-by-side run compresses the same bytes with plain zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(${exe} PRIVATE ZLIB::ZLIB)
