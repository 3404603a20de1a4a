// Program entry of plystack.
#include "platform/appshell/shell_main.h"
#include "platform/winapi/winapi.h"
#include "plystack/launcher.h"

#include <cstddef>

int main(int argc, char** argv)
{
  winapi::setProcessArguments(argc, argv);
  // A large model's intermediate arrays go back to the system as they are
  // freed, so the peak stays near what the pipeline holds at once.
  winapi::returnLargeBlocks(std::size_t(1) << 20);
  return plystack::launch(winapi::GetCommandLineA(), voQUI::main);
}
