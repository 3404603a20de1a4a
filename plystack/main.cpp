// Program entry of plystack.
#include "platform/appshell/shell_main.h"
#include "platform/winapi/winapi.h"
#include "plystack/launcher.h"

int main(int argc, char** argv)
{
  winapi::setProcessArguments(argc, argv);
  return plystack::launch(winapi::GetCommandLineA(), voQUI::main);
}
