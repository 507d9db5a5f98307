#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "engine/DisplayObject.h"
#include "gfx/Animation.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"

// Registers a small frame image for the test's lifetime, so that objects made in the
// test draw into it.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.resize(frameWidth, frameHeight);
        setFrameImage(&frame);
    }
    void TearDown() override { setFrameImage(nullptr); }

    uint32_t at(int32_t x, int32_t y) const { return *frame.pixelAt(x, y); }

    int32_t frameWidth = 64;
    int32_t frameHeight = 48;
    FrameImage frame;
};

// A plain display object that reports its deletion and records the calls it gets.
class ProbeObject : public DisplayObject {
public:
    explicit ProbeObject(float z = 0.0f, int* deletions = nullptr, std::vector<int>* log = nullptr,
                         int id = 0)
        : deletions(deletions), log(log), id(id) {
        setPosition(0.0f, 0.0f, z);
    }
    ~ProbeObject() override {
        if (deletions) ++*deletions;
    }
    void move() override {
        ++moves;
        DisplayObject::move();
    }
    void draw() override {
        if (log) log->push_back(id);
    }

    int* deletions = nullptr;
    std::vector<int>* log = nullptr;
    int id = 0;
    int moves = 0;
};

// An image of one colour.
inline Image* solidImage(int32_t width, int32_t height, uint32_t colour) {
    auto* image = new Image(width, height);
    image->fill(colour);
    image->updateTransparency();
    return image;
}

// An animation of `count` frames of width x height; frame i is filled with colour
// 0xFF000000 + i, so a drawn frame tells its index.
inline Animation* numberedAnimation(int32_t count, int32_t width = 4, int32_t height = 4) {
    auto* animation = new Animation;
    for (int32_t i = 0; i < count; ++i)
        animation->append(solidImage(width, height, 0xFF000000u + uint32_t(i)));
    return animation;
}
