#pragma once
// Checks that a reply record has the keys the app maps by name, each of the JSON type its
// record field has.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include <nlohmann/json.hpp>

namespace torv::devserver::test {

enum class T { Int, Num, Str, Obj, Arr };

inline void ExpectShape(const nlohmann::json& object, std::initializer_list<std::pair<const char*, T>> keys) {
  ASSERT_TRUE(object.is_object()) << object.dump();
  for (const auto& [key, type] : keys) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(object.contains(key)) << object.dump();
    const auto& v = object.at(key);
    switch (type) {
      case T::Int: EXPECT_TRUE(v.is_number_integer()) << v.dump(); break;
      case T::Num: EXPECT_TRUE(v.is_number()) << v.dump(); break;
      case T::Str: EXPECT_TRUE(v.is_string()) << v.dump(); break;
      case T::Obj: EXPECT_TRUE(v.is_object()) << v.dump(); break;
      case T::Arr: EXPECT_TRUE(v.is_array()) << v.dump(); break;
    }
  }
}

}  // namespace torv::devserver::test
