// A uniform sample of fixed size from a stream of values, the same whatever
// order or grouping the values come in: each value has a key drawn from its
// place in the sweep (its run and its glider's place in the run), and the
// sample keeps the values of the smallest keys (a bottom-k sample). Two
// samples of disjoint parts of a sweep merge into the sample the whole
// sweep would have drawn, so shards merge exactly.
//
// While a sample has seen no more values than it holds, it holds them all:
// small sweeps are summed exactly. Beyond that, a quantile of the sample is
// within ε of the rank of the whole's quantile with a probability of at
// least 1 − 2·exp(−2kε²) (the Dvoretzky–Kiefer–Wolfowitz bound; drawing
// without replacement only tightens it): for k = 65,536, ε = 0.64 % at 99 %.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace simhost {

// Where a value sits in a sweep: run and glider, in row order.
inline std::uint64_t SamplePlace(std::size_t run, std::size_t glider) {
    return (static_cast<std::uint64_t>(run) << 16) | (glider & 0xffffu);
}

// A place's key: a bijective mix of its bits (SplitMix64's finaliser), so
// keys are distinct and spread evenly.
inline std::uint64_t SampleKey(std::uint64_t place) {
    place = (place ^ (place >> 30)) * 0xbf58476d1ce4e5b9ULL;
    place = (place ^ (place >> 27)) * 0x94d049bb133111ebULL;
    return place ^ (place >> 31);
}

template <class Value>
class RowSample {
public:
    struct Entry {
        std::uint64_t place = 0;
        Value value{};
    };

    explicit RowSample(std::size_t capacity) : capacity_(capacity) {}

    std::size_t Capacity() const { return capacity_; }
    // How many values were offered, kept or not.
    std::uint64_t Seen() const { return seen_; }
    bool Exact() const { return seen_ <= capacity_; }

    void Add(std::uint64_t place, const Value& value) {
        ++seen_;
        Keep({place, value});
    }

    // Adds the values of a sample of another part of the sweep.
    void Merge(const RowSample& other) {
        seen_ += other.seen_;
        for (const Entry& entry : other.heap_) Keep(entry);
    }

    // A sample read back: its entries and how many values it had seen.
    void Restore(std::uint64_t seen, const std::vector<Entry>& entries) {
        seen_ += seen;
        for (const Entry& entry : entries) Keep(entry);
    }

    // The kept entries in row order.
    std::vector<Entry> InOrder() const {
        std::vector<Entry> entries = heap_;
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.place < b.place; });
        return entries;
    }

    std::vector<Value> Values() const {
        std::vector<Value> values;
        values.reserve(heap_.size());
        for (const Entry& entry : InOrder()) values.push_back(entry.value);
        return values;
    }

private:
    // A max-heap on the key: its front is the first to go.
    static bool KeyBefore(const Entry& a, const Entry& b) { return SampleKey(a.place) < SampleKey(b.place); }

    void Keep(const Entry& entry) {
        if (capacity_ == 0) return;
        if (heap_.size() < capacity_) {
            heap_.push_back(entry);
            std::push_heap(heap_.begin(), heap_.end(), KeyBefore);
            return;
        }
        if (!KeyBefore(entry, heap_.front())) return;
        std::pop_heap(heap_.begin(), heap_.end(), KeyBefore);
        heap_.back() = entry;
        std::push_heap(heap_.begin(), heap_.end(), KeyBefore);
    }

    std::size_t capacity_;
    std::uint64_t seen_ = 0;
    std::vector<Entry> heap_;
};

}  // namespace simhost
