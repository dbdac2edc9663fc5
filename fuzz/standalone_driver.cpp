// Runs a fuzz target without libFuzzer: over the files named on the command line, or over a
// repeatable stream of random byte strings and mutations of them (--runs N, --max-len N).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  long runs = 2000;
  std::size_t max_len = 70000;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--max-len") == 0 && i + 1 < argc) {
      max_len = static_cast<std::size_t>(std::atol(argv[++i]));
    } else {
      files.emplace_back(argv[i]);
    }
  }
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  if (!files.empty()) return 0;
  std::mt19937 rng(12345);
  std::vector<uint8_t> last;
  for (long r = 0; r < runs; ++r) {
    std::vector<uint8_t> bytes;
    if (!last.empty() && rng() % 2 == 0) {
      bytes = last;  // mutate the previous input: flip bytes, cut or extend it
      const int edits = 1 + static_cast<int>(rng() % 8);
      for (int e = 0; e < edits && !bytes.empty(); ++e)
        bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
      if (rng() % 4 == 0) bytes.resize(rng() % (bytes.size() + 1));
    } else {
      // Lengths spread over short, medium and long inputs; small byte values are common in headers.
      const std::size_t len = (rng() % 3 == 0)   ? rng() % 16
                              : (rng() % 3 == 0) ? rng() % max_len
                                                 : rng() % 2048;
      bytes.resize(len);
      for (auto& b : bytes) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 4 : rng());
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    last = std::move(bytes);
  }
  std::printf("%ld inputs ran\n", runs);
  return 0;
}
