/*
 * Hands out the linked function's own address, so never null.
 */
#include "zr_gui/qt/opengl_surface.h"

namespace zr_gui::qt {

MakeOpenGlSurface opengl_surface_maker() { return &zr_gui_make_opengl_surface; }

}  // namespace zr_gui::qt
