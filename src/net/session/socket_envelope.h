#pragma once
// The app's request envelope: every request travels as the socket action "zentra.app.action"
// whose message is {"name": action, "id": acting player, "data": the JSON text of the
// request's parameters}. The key order is part of what the server reads.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace torv::net {

inline constexpr const char* kAppActionName = "zentra.app.action";

// One item of a request's flat key/value list (key, value, key, value ...): a text, an
// integer or a JSON tree; anything else is absent and goes out as null.
class SocketValue {
 public:
  SocketValue() = default;
  SocketValue(std::string text) : mValue(std::move(text)) {}
  SocketValue(const char* text) : mValue(text ? std::string(text) : std::string()) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  SocketValue(T number) : mValue(static_cast<std::int64_t>(number)) {}
  explicit SocketValue(nlohmann::ordered_json tree) : mValue(std::move(tree)) {}

  // The parameter object's member value: integer, string, the tree itself, or null.
  nlohmann::ordered_json ToJson() const;
  // The text form, for keys.
  std::string Text() const;

 private:
  std::variant<std::monostate, std::string, std::int64_t, nlohmann::ordered_json> mValue;
};

using SocketPairs = std::vector<SocketValue>;

// The JSON text of the parameter object built from the pairs in order; "" for no pairs.
// nullopt for a list of odd length.
std::optional<std::string> MakeRequestData(const SocketPairs& datas);

// The envelope message as sent: name, id, data in that order, with every "///" removed
// from the written text. nullopt for a list of odd length.
std::optional<std::string> MakeEnvelopeMessage(const std::string& name, std::int64_t id, const SocketPairs& datas);

// The text with every "///" taken out, left to right without overlaps.
std::string RemoveTripleSlashes(const std::string& text);

}  // namespace torv::net
