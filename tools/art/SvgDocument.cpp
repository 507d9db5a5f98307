/*
 * Loads an SVG through librsvg once and renders it into a cairo context on request. A failed load
 * leaves the handle null and a message in error_, and render then returns false without drawing.
 */
#include "SvgDocument.h"

#include <librsvg/rsvg.h>

SvgDocument::SvgDocument(const std::string& path) {
    GError* err = nullptr;
    handle_ = rsvg_handle_new_from_file(path.c_str(), &err);
    if (handle_ == nullptr) {
        error_ = path + ": " + (err != nullptr ? err->message : "cannot read");
        if (err != nullptr) {
            g_error_free(err);
        }
    }
}

SvgDocument::~SvgDocument() {
    if (handle_ != nullptr) {
        g_object_unref(handle_);
    }
}

bool SvgDocument::render(cairo_t* cr, double x, double y, double width, double height) const {
    if (handle_ == nullptr) {
        return false;
    }
    RsvgRectangle viewport{x, y, width, height};
    GError* err = nullptr;
    const bool done = rsvg_handle_render_document(handle_, cr, &viewport, &err) != 0;
    // The message is dropped; the caller learns just success or failure.
    if (err != nullptr) {
        g_error_free(err);
    }
    return done;
}
