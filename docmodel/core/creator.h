#pragma once
// voDMD::Creator: the token that object and attribute factories take by
// reference and pass on. It carries no data; asking for one marks the
// functions that may only be called while an object is being made.

namespace voDMD {

class Creator {};

}  // namespace voDMD
