#pragma once
#include <cairo.h>
#include <string>

typedef struct _RsvgHandle RsvgHandle;

// One SVG drawing, loaded once and drawn any number of times.
class SvgDocument {
public:
    explicit SvgDocument(const std::string& path);
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    bool ok() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    // Draws the whole document fitted into the rectangle, under the context's transform.
    bool render(cairo_t* cr, double x, double y, double width, double height) const;

private:
    RsvgHandle* handle_ = nullptr;
    std::string error_;
};
