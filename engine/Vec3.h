#pragma once

// A position, velocity or offset: x, y and depth z (larger z lies further back).
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
