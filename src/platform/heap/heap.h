// The heap of the old machine: a fixed amount of memory from which the
// program takes blocks, so that its memory checks ("largest free block",
// "free memory") behave as they did with about 450 000 bytes free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform::heap {

inline constexpr size_t kDefaultBytes = 450000;

void Configure(size_t totalBytes);
size_t MaxAvail();  // the largest block that can be taken
size_t MemAvail();  // all free memory

// A block taken from the heap and given back when it is destroyed.
class Block {
public:
    [[nodiscard]] static std::optional<Block> Take(size_t bytes);
    Block(Block&& other) noexcept;
    Block& operator=(Block&& other) noexcept;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block();

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }

private:
    explicit Block(size_t bytes);
    void Release();

    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};

}  // namespace platform::heap
