// A fresh machine with the graphics library started in 640 x 350, and ways
// to look at the framebuffer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/graph/graph.h"
#include "platform/machine_fixture.h"
#include "platform/video/video.h"

// Starts the graphics library at 640 x 350 on a freshly reset machine before a test body runs,
// then reads results straight from the framebuffer, one colour number per pixel in row order. The
// readers take screen coordinates, whatever viewport the test has set. Box corners are inclusive.
// A blank screen gives an ink box of (640, 350)-(-1, -1), which does not equal a default Box.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool operator==(const Box&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Box& b) {
        return os << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
    }
};

class GraphTest : public FreshMachine {
protected:
    void SetUp() override {
        FreshMachine::SetUp();
        // InitGraph writes driver and mode back, so both have to be variables.
        int driver = platform::graph::kEga;
        int mode = platform::graph::kEgaHi;
        platform::graph::InitGraph(driver, mode, "");
        // A failed assertion here keeps the test body from running, and reading the result also
        // clears it for the test.
        ASSERT_EQ(platform::graph::GraphResult(), platform::graph::GraphCode::Ok);
    }

    static int Pixel(int x, int y) {
        const auto& fb = platform::video::Graphics();
        // There is no range check: x = 640 in row 0 would read pixel (0, 1).
        return fb.pixels[size_t(y * fb.width + x)];
    }

    static int Count(int colour) {
        const auto& fb = platform::video::Graphics();
        int n = 0;
        for (int i = 0; i < fb.width * fb.height; ++i) {
            n += fb.pixels[size_t(i)] == colour;
        }
        return n;
    }

    // Smallest rectangle around every pixel that is not colour 0.
    static Box Ink() {
        const auto& fb = platform::video::Graphics();
        // The box starts inside out, so the first inked pixel sets all four sides.
        Box box{fb.width, fb.height, -1, -1};
        for (int y = 0; y < fb.height; ++y) {
            for (int x = 0; x < fb.width; ++x) {
                if (fb.pixels[size_t(y * fb.width + x)] == 0) {
                    continue;
                }
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }

    // A row of pixels as characters: '.' for colour 0, else the hex digit.
    static std::string Row(int y, int x0, int x1) {
        std::string text;
        for (int x = x0; x <= x1; ++x) {
            text += "0123456789abcdef"[Pixel(x, y)];
        }
        std::replace(text.begin(), text.end(), '0', '.');
        return text;
    }
};
