#pragma once
// The one advisory message for a shortage of memory; the window shows it in
// a message box. Its first sentence depends on the address space the
// program runs in.
#include <string>

enum class EAddressSpace {
    Process32OnSystem64,  // up to 4 GB for the program
    Process32OnSystem32,  // about 2 GB for the program
    Process64,
};

EAddressSpace CurrentAddressSpace();

std::string OutOfMemoryText(EAddressSpace addressSpace);
std::string OutOfMemoryText();
