// The application services the sound manager uses: its clock, its focus and
// its focus listeners.
#pragma once

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"

double ApplicationTime();
bool ApplicationHasFocus();
void AddFocusListener(const SharedPointer<cDelegate>& listener);
void RemoveFocusListener(const SharedPointer<cDelegate>& listener);
