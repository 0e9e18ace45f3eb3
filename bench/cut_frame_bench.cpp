/*
 * Measures frame splitting by the program's ReceiveBuffer and CutFrame against a local reference
 * splitter on identical bytes. The first case is a stream of 10,000 encoded answers fed in
 * fixed-size chunks; the second is single arrivals of 1 to 8 MiB of minimal frames. Each iteration
 * starts from an empty buffer and counts frames, and a wrong count marks the run as an error. The
 * burst pairs feed the linearity goal that bench_main reports.
 */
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
    // Prefixes each frame with its length in four bytes, low byte first: a 300-byte frame gets 2C
    // 01 00 00.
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
    // Compacts only once at least half the buffer has been read, so the bytes moved down stay
    // proportional to the bytes appended rather than growing with frames times buffer size.
    if (read_ > 0 && read_ * 2 >= buffer_.size()) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(read_));
      read_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
  }

  bool Cut(Bytes& frame) {
    // With fewer than four unread bytes the length is not yet known; nothing is consumed.
    if (buffer_.size() - read_ < 4) return false;
    const uint8_t* field = buffer_.data() + read_;
    const auto length = static_cast<int32_t>(uint32_t{field[0]} | uint32_t{field[1]} << 8 |
                                             uint32_t{field[2]} << 16 | uint32_t{field[3]} << 24);
    // A non-positive or oversized length returns false without consuming anything, the same answer
    // as an incomplete frame.
    if (length <= 0 || length > protocol::kMaxFrameLength) return false;
    const auto size = static_cast<std::size_t>(length);
    // The whole payload must be present; otherwise the prefix is read again on the next call,
    // after more bytes arrive.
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
      protocol::ReceiveBuffer buffer;
      Bytes frame;
      int frames = 0;
      // Chunks of 1 and 7 bytes split prefixes and payloads across appends, while 4096 holds many
      // frames per append. After each append, every complete frame is cut.
      for (std::size_t at = 0; at < stream.size(); at += chunk) {
        buffer.Append({stream.data() + at, std::min(chunk, stream.size() - at)});
        while (protocol::CutFrame(buffer, frame) == protocol::FrameCut::kFrame) ++frames;
      }
      // An errored run is skipped by bench_main's reporter, so a splitter that loses frames never
      // appears in the pair table.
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

// A burst of `mib` MiB of the smallest frames (a length of 2: the two ids), all in one arrival.
Bytes Burst(std::size_t mib) {
  constexpr uint8_t kSmallFrame[] = {0x02, 0x00, 0x00, 0x00, 0xBB, 0x02};
  // Each frame is six bytes, so 1 MiB holds 1048576 / 6 = 174762 whole frames; the remainder is
  // dropped.
  const std::size_t frames = (mib << 20) / sizeof kSmallFrame;
  Bytes burst;
  burst.reserve(frames * sizeof kSmallFrame);
  for (std::size_t i = 0; i < frames; ++i) {
    burst.insert(burst.end(), std::begin(kSmallFrame), std::end(kSmallFrame));
  }
  return burst;
}

void RegisterBurstPair(std::size_t mib) {
  const std::string name = "one burst of " + std::to_string(mib) + " MiB of small frames";
  // Must equal the count Burst builds, computed the same way.
  const auto frames = static_cast<int64_t>((mib << 20) / 6);
  benchmark::RegisterBenchmark((name + "/project").c_str(), [mib, frames](benchmark::State& state) {
    const Bytes burst = Burst(mib);
    for (auto _ : state) {
      protocol::ReceiveBuffer buffer;
      // The whole burst arrives in one append and is then cut to the end. A splitter that erased
      // each frame from the front would move the rest of the buffer every time, and its time per
      // MiB would rise with the burst size.
      buffer.Append(burst);
      Bytes frame;
      int64_t cut = 0;
      while (protocol::CutFrame(buffer, frame) == protocol::FrameCut::kFrame) ++cut;
      if (cut != frames) state.SkipWithError("frames lost");
      benchmark::DoNotOptimize(frame);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(burst.size()));
  });
  benchmark::RegisterBenchmark(
      (name + "/reference").c_str(), [mib, frames](benchmark::State& state) {
        const Bytes burst = Burst(mib);
        for (auto _ : state) {
          ReferenceSplitter splitter;
          splitter.Append(burst.data(), burst.size());
          Bytes frame;
          int64_t cut = 0;
          while (splitter.Cut(frame)) ++cut;
          if (cut != frames) state.SkipWithError("frames lost");
          benchmark::DoNotOptimize(frame);
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(burst.size()));
      });
}

}  // namespace

void RegisterCutFrameBenchmarks() {
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    RegisterPair(chunk);
  }
  for (const std::size_t mib : {1, 2, 4, 8}) RegisterBurstPair(mib);
}

}  // namespace bench
