/*
 * Publishes this context's frame image and resources process-wide, and on destruction withdraws
 * each one only if it is still registered.
 */
#include "app/SystemContext.h"

#include "gfx/DataFile.h"
#include "platform/Services.h"

SystemContext::SystemContext() : resources(services().resources) {
    setFrameImage(&frameImage);
    DataFile::setResources(resources);
    soundDevice.probe();
}

SystemContext::~SystemContext() {
    if (::frameImage() == &frameImage) setFrameImage(nullptr);
    if (DataFile::resources() == resources) DataFile::setResources(nullptr);
}
