#pragma once
// Translation of a block's 4x4 matrix (glm is column-major: the translation is column 3).
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Delvik::Systems::Rendering::MatrixExtensions {

inline glm::vec3 GetPosition(const glm::mat4& matrix) {
    return glm::vec3(matrix[3]);
}

inline void SetPosition(glm::mat4& matrix, const glm::vec3& position) {
    matrix[3].x = position.x;
    matrix[3].y = position.y;
    matrix[3].z = position.z;
}

// Translation `position`, no rotation, scale `scale`.
inline glm::mat4 TranslationScale(const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
    glm::mat4 m(1.0f);
    m[0].x = scale.x;
    m[1].y = scale.y;
    m[2].z = scale.z;
    SetPosition(m, position);
    return m;
}

// Where the block of (depth, x, y) stands: one unit per cell, depth downward.
inline glm::vec3 CellPosition(int depth, int x, int y) {
    return {static_cast<float>(x), static_cast<float>(-depth), static_cast<float>(y)};
}

}  // namespace Delvik::Systems::Rendering::MatrixExtensions
