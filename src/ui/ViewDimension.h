#pragma once
// Frame accessors for views: read or replace one part of the frame.
// Setters standardise the rectangle (a negative size turns positive with the
// origin moved) before setting it.

#include "kit/ui/View.h"

namespace client {

double width(const kit::View& v);
double height(const kit::View& v);
double left(const kit::View& v);
double top(const kit::View& v);
double right(const kit::View& v);
double bottom(const kit::View& v);
double centerX(const kit::View& v);
double centerY(const kit::View& v);

void setWidth(kit::View& v, double width);
void setHeight(kit::View& v, double height);
void setLeft(kit::View& v, double x);
void setTop(kit::View& v, double y);
// x = value - width, y = value - height.
void setRight(kit::View& v, double right);
void setBottom(kit::View& v, double bottom);
void setCenterX(kit::View& v, double x);
void setCenterY(kit::View& v, double y);
// Adds the amount (in single precision) to top.
void changeTopByAdding(kit::View& v, float amount);

}  // namespace client
