// Heap accounting. Blocks are real host memory; only their sizes count
// against the old machine's limit. There is no fragmentation, so the largest
// block is all free memory.
#include "platform/heap/heap.h"

namespace platform::heap {
namespace {

struct HeapState {
    size_t total = kDefaultBytes;
    size_t used = 0;
};

HeapState& State() {
    static HeapState state;
    return state;
}

}  // namespace

void Configure(size_t totalBytes) { State() = HeapState{totalBytes, 0}; }

size_t MaxAvail() { return State().total - State().used; }
size_t MemAvail() { return MaxAvail(); }

std::optional<Block> Block::Take(size_t bytes) {
    if (bytes > MaxAvail()) {
        return std::nullopt;
    }
    return Block(bytes);
}

Block::Block(size_t bytes) : bytes_(std::make_unique<uint8_t[]>(bytes)), size_(bytes) { State().used += bytes; }

Block::Block(Block&& other) noexcept : bytes_(std::move(other.bytes_)), size_(other.size_) { other.size_ = 0; }

Block& Block::operator=(Block&& other) noexcept {
    if (this != &other) {
        Release();
        bytes_ = std::move(other.bytes_);
        size_ = other.size_;
        other.size_ = 0;
    }
    return *this;
}

Block::~Block() { Release(); }

void Block::Release() {
    if (bytes_) {
        HeapState& state = State();
        state.used = size_ > state.used ? 0 : state.used - size_;
        bytes_.reset();
        size_ = 0;
    }
}

}  // namespace platform::heap
