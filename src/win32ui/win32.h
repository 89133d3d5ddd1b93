// <windows.h> for files that also see the flow's headers: its MessageBox
// macro would rename FrontHost::MessageBox. Call MessageBoxA by name.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef MessageBox
