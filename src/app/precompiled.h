#pragma once
// Nearly every file of the app and of its tests reads the state and the message families: parsing
// them once per target instead of once per file takes about two thirds off each compile.
#include "app/message/message.h"
#include "app/state/app_state.h"
