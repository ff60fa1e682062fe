#pragma once
// Signed form tables for the HTTP requests: built from a flat key/value list and signed
// with the shared key under the field "md5".

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/transport/form_value.h"

namespace TBNetCore {

// Field name → value. Lookups ignore order; the fields are kept in the order they were
// first set so forms are reproducible.
class FormTable {
 public:
  using Entry = std::pair<std::string, FormValue>;

  // Sets a field, replacing the value of an existing one in place.
  void Set(const std::string& key, FormValue value);
  const FormValue* Find(const std::string& key) const;
  bool Contains(const std::string& key) const { return Find(key) != nullptr; }
  bool Empty() const { return mEntries.empty(); }
  std::size_t Size() const { return mEntries.size(); }
  const std::vector<Entry>& Entries() const { return mEntries; }
  auto begin() const { return mEntries.begin(); }
  auto end() const { return mEntries.end(); }

  friend bool operator==(const FormTable&, const FormTable&) = default;

 private:
  std::vector<Entry> mEntries;
};

// The pairs of flatPairs (key, value, key, value ...) plus "md5", the signature of the values
// in the order given, made with the installed shared key (or the given one). An odd-length
// list logs "sorry, wrong URL data lenght" and gives an empty table.
FormTable MakeURLData(const std::vector<FormValue>& flatPairs);
FormTable MakeURLData(const std::vector<FormValue>& flatPairs, const std::string& sharedKey);
// The same table without "md5".
FormTable MakeURLDataWithoutMd5(const std::vector<FormValue>& flatPairs);

}  // namespace TBNetCore
