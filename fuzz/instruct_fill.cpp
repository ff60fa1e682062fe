// Reads arbitrary bytes as one instruction. Whatever fill() accepts with a message must
// write back and read again to the same fields.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_settings.h"
#include "net/transport/instruct_data.h"

using TBNetCore::InstructData;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ConfigureFuzzCodec();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InstructData got;
  got.fill(data, size);
  (void)got.ToString();
  if (!got.message) return 0;

  std::vector<std::uint8_t> bytes;
  if (!got.write(bytes)) std::abort();  // everything fill reads fits the format again
  if (bytes.size() < 4) std::abort();
  InstructData again;
  again.fill(bytes.data() + 4, bytes.size() - 4);
  if (again.action != got.action || again.version != got.version || again.token != got.token ||
      again.md5 != got.md5 || again.message != got.message) {
    std::abort();
  }
  return 0;
}
