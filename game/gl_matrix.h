#pragma once
#include <SFML/OpenGL.hpp>
#include <array>

// The current matrix of `which` (GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX), column-major;
// the identity where no GL context answers.
inline std::array<GLfloat, 16> CurrentMatrix(GLenum which) {
    std::array<GLfloat, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glGetFloatv(which, m.data());
    return m;
}
