#include "app/SystemContext.h"

SystemContext::SystemContext() {
    setFrameImage(&frameImage);
    soundDevice.probe();
}

SystemContext::~SystemContext() {
    if (::frameImage() == &frameImage) setFrameImage(nullptr);
}
