// Painter: a cairo drawing surface for one picture with the shapes, gradients, lettering and soft
// shadows every piece of art uses. Touches only its own surface and the fonts it loads.
#pragma once

#include "Colour.h"
#include "Picture.h"

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

class Painter {
  public:
    using Stops = std::initializer_list<std::pair<double, Colour>>;

    Painter(int width, int height);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    cairo_t* Context() const { return cr; }
    int Width() const { return width; }
    int Height() const { return height; }

    // Path helpers: they start a new sub-path and leave it current.
    void RoundedRect(double x, double y, double w, double h, double radius) const;
    // The same rounded rectangle on any cairo context (an SVG surface has no Painter).
    static void RoundedRect(cairo_t* context, double x, double y, double w, double h,
                            double radius);
    void Circle(double cx, double cy, double radius) const;
    // A regular polygon or star: points corners, inner radius 0 for a plain polygon.
    void Star(double cx, double cy, int points, double outer, double inner, double turn) const;

    void Source(const Colour& colour, double alpha = 1) const;
    void VerticalGradient(double y0, double y1, Stops stops, double alpha = 1) const;
    void DiagonalGradient(double x0, double y0, double x1, double y1, Stops stops) const;
    void RadialGradient(double fx, double fy, double r0, double cx, double cy, double r1,
                        Stops stops) const;

    // Lettering with Liberation Sans (bold or regular); x and baseline in pixels.
    void Font(bool bold, double size) const;
    double TextWidth(const std::string& text) const;
    void TextPath(const std::string& text, double x, double baseline) const;

    // Lets shape paint a separate layer of the same size, blurs it by radius and composites it at
    // (dx, dy): soft shadows and glows.
    void Blurred(const std::function<void(const Painter&)>& shape, double dx, double dy,
                 int radius) const;

    Picture Finish() const { return Picture::FromSurface(surface); }
    cairo_surface_t* Surface() const { return surface; }

  private:
    int width;
    int height;
    cairo_surface_t* surface;
    cairo_t* cr;
};
