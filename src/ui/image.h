// The image control: a static control that holds a picture. The settings
// dialog keeps one, never shown, as the holder of the conversion's bitmap.
#pragma once

#include <windows.h>

#include "imaging/picture.h"
#include "platform/controls.h"

namespace tovaki {

class TImage : public TControl {
public:
    TPicture& Picture() { return picture_; }

protected:
    const char* WindowClass() const override { return "STATIC"; }
    DWORD Style(const ControlDesign&) const override { return SS_LEFT; }

private:
    TPicture picture_;
};

}  // namespace tovaki
