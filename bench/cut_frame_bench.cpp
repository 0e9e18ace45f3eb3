#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench_data.h"
#include "benchmarks.h"
#include "protocol/frames.h"

namespace bench {

namespace {

constexpr int kFrames = 10000;

// 10,000 back-to-back frames, the three sample answers in turn.
Bytes Stream() {
  const Bytes answers[] = {EncodeFrame(SampleMainRoleData()), EncodeFrame(SampleTownEnter()),
                           EncodeFrame(SampleNextRound())};
  Bytes stream;
  for (int i = 0; i < kFrames; ++i) {
    const Bytes& frame = answers[i % 3];
    const auto length = static_cast<uint32_t>(frame.size());
    for (int b = 0; b < 4; ++b) stream.push_back(static_cast<uint8_t>(length >> (8 * b)));
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

// The reference keeps a read offset and moves the rest down only once half the buffer is
// spent, instead of erasing every frame from the front.
class ReferenceSplitter {
 public:
  void Append(const uint8_t* bytes, std::size_t size) {
    if (read_ > 0 && read_ * 2 >= buffer_.size()) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(read_));
      read_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
  }

  bool Cut(Bytes& frame) {
    if (buffer_.size() - read_ < 4) return false;
    const uint8_t* field = buffer_.data() + read_;
    const auto length = static_cast<int32_t>(uint32_t{field[0]} | uint32_t{field[1]} << 8 |
                                             uint32_t{field[2]} << 16 | uint32_t{field[3]} << 24);
    if (length <= 0 || length > protocol::kMaxFrameLength) return false;
    const auto size = static_cast<std::size_t>(length);
    if (buffer_.size() - read_ - 4 < size) return false;
    const uint8_t* begin = buffer_.data() + read_ + 4;
    frame.assign(begin, begin + size);
    read_ += 4 + size;
    return true;
  }

 private:
  Bytes buffer_;
  std::size_t read_ = 0;
};

void RegisterPair(std::size_t chunk) {
  const std::string name = "CutFrame/10,000 frames in chunks of " + std::to_string(chunk) + " B";
  benchmark::RegisterBenchmark((name + "/project").c_str(), [chunk](benchmark::State& state) {
    const Bytes stream = Stream();
    for (auto _ : state) {
      Bytes buffer;
      Bytes frame;
      int frames = 0;
      for (std::size_t at = 0; at < stream.size(); at += chunk) {
        const std::size_t end = std::min(stream.size(), at + chunk);
        buffer.insert(buffer.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                      stream.begin() + static_cast<std::ptrdiff_t>(end));
        while (protocol::CutFrame(buffer, frame) == protocol::FrameCut::kFrame) ++frames;
      }
      if (frames != kFrames) state.SkipWithError("frames lost");
      benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
  });
  benchmark::RegisterBenchmark((name + "/reference").c_str(), [chunk](benchmark::State& state) {
    const Bytes stream = Stream();
    for (auto _ : state) {
      ReferenceSplitter splitter;
      Bytes frame;
      int frames = 0;
      for (std::size_t at = 0; at < stream.size(); at += chunk) {
        splitter.Append(stream.data() + at, std::min(chunk, stream.size() - at));
        while (splitter.Cut(frame)) ++frames;
      }
      if (frames != kFrames) state.SkipWithError("frames lost");
      benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
  });
}

}  // namespace

void RegisterCutFrameBenchmarks() {
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    RegisterPair(chunk);
  }
}

}  // namespace bench
