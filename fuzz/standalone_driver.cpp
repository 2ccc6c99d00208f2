// Runs a fuzz target without libFuzzer, for the ordinary build and ctest:
// every file of the corpus, then a fixed number of inputs mutated from them
// by a seeded generator, so that a run is the same every time and a finding
// replays. `scripts/fuzz` runs the targets under libFuzzer for long.
//
//   fuzz_TARGET [-runs=N] [-seed=S] CORPUS_DIR_OR_FILE...
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

// The input being run, so that a finding leaves it behind as libFuzzer does.
const Input* g_current = nullptr;  // NOLINT: read by the signal handler only

void SaveCurrentInput(int signal) {
  if (g_current) {
    if (std::FILE* out = std::fopen("crash-input", "wb")) {
      std::fwrite(g_current->data(), 1, g_current->size(), out);
      std::fclose(out);
      std::fprintf(stderr, "the input is in crash-input\n");
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void Run(const Input& input) {
  g_current = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  g_current = nullptr;
}

Input ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Input(std::istreambuf_iterator<char>(in), {});
}

void Collect(const std::filesystem::path& path, std::vector<Input>& corpus) {
  if (std::filesystem::is_directory(path)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // the same order on every machine
    for (const auto& file : files) corpus.push_back(ReadFile(file));
  } else {
    corpus.push_back(ReadFile(path));
  }
}

// One of the usual small mutations: flip, replace, insert, erase, or splice
// in a piece of another input.
void Mutate(Input& input, const std::vector<Input>& corpus, std::mt19937_64& random) {
  auto pick = [&random](std::size_t bound) { return bound == 0 ? 0 : random() % bound; };
  const int steps = 1 + static_cast<int>(pick(4));
  for (int step = 0; step < steps; ++step) {
    switch (pick(5)) {
      case 0:
        if (!input.empty()) input[pick(input.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
        break;
      case 1: {
        static constexpr std::uint8_t kInteresting[] = {0, 0xFF, 0x7F, 0x80, '\r', '\n', ',', '"', '\\', ' ', '0', '9'};
        if (!input.empty()) input[pick(input.size())] = kInteresting[pick(sizeof kInteresting)];
        break;
      }
      case 2:
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(pick(input.size() + 1)),
                     static_cast<std::uint8_t>(random()));
        break;
      case 3:
        if (!input.empty()) {
          const std::size_t at = pick(input.size());
          const std::size_t count = 1 + pick(std::min<std::size_t>(16, input.size() - at));
          input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                      input.begin() + static_cast<std::ptrdiff_t>(at + count));
        }
        break;
      default: {
        const Input& other = corpus[pick(corpus.size())];
        if (other.empty()) break;
        const std::size_t from = pick(other.size());
        const std::size_t count = 1 + pick(std::min<std::size_t>(64, other.size() - from));
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(pick(input.size() + 1)),
                     other.begin() + static_cast<std::ptrdiff_t>(from),
                     other.begin() + static_cast<std::ptrdiff_t>(from + count));
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long runs = 0;
  unsigned long long seed = 1;
  std::vector<Input> corpus;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("-runs=")) {
      runs = std::stoull(std::string(arg.substr(6)));
    } else if (arg.starts_with("-seed=")) {
      seed = std::stoull(std::string(arg.substr(6)));
    } else if (arg.starts_with("-")) {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    } else {
      Collect(argv[i], corpus);
    }
  }
  if (corpus.empty()) corpus.emplace_back();
  for (int signal : {SIGABRT, SIGSEGV, SIGFPE, SIGILL, SIGBUS}) std::signal(signal, SaveCurrentInput);
  for (const Input& input : corpus) Run(input);
  std::mt19937_64 random(seed);
  for (unsigned long long run = 0; run < runs; ++run) {
    Input input = corpus[random() % corpus.size()];
    Mutate(input, corpus, random);
    Run(input);
  }
  std::printf("%zu corpus inputs and %llu mutated inputs (seed %llu) ran without a finding\n", corpus.size(), runs,
              seed);
  return 0;
}
