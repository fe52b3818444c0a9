// Writes the benchmark documents into a folder, one file each, for the Go
// comparison: write_json_documents DIR.
#include <cstdio>
#include <fstream>
#include <string>

#include "documents.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  for (int i = 0; i < bench_json::kDocumentCount; ++i) {
    const bench_json::Document& document = bench_json::Documents()[i];
    std::ofstream file(std::string(argv[1]) + "/" + document.name + ".json",
                       std::ios::binary);
    file << document.bytes;
    if (!file) return 1;
  }
  return 0;
}
