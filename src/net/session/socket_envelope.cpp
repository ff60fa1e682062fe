/*
 * Builds the text of a request in two JSON layers. The flat key/value list becomes a parameter
 * object, which is written out as text and then placed as a string in the outer envelope. Slash
 * removal runs last, on the finished envelope text, so it reaches the names and values of both
 * layers.
 */
#include "net/session/socket_envelope.h"

namespace torv::net {

using Json = nlohmann::ordered_json;

namespace {
// Text that is not valid UTF-8 (a pasted chat line, say) must not throw out of a send.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

Json SocketValue::ToJson() const {
  if (const auto* text = std::get_if<std::string>(&mValue)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&mValue)) return *number;
  if (const auto* tree = std::get_if<Json>(&mValue)) return *tree;
  return nullptr;
}

std::string SocketValue::Text() const {
  if (const auto* text = std::get_if<std::string>(&mValue)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&mValue)) return std::to_string(*number);
  if (const auto* tree = std::get_if<Json>(&mValue)) return tree->is_string() ? tree->get<std::string>() : tree->dump();
  return {};
}

std::optional<std::string> MakeRequestData(const SocketPairs& datas) {
  if (datas.size() % 2 != 0) return std::nullopt;
  if (datas.empty()) return std::string();
  Json parameters = Json::object();
  // A repeated key keeps its first position but takes the last value, since operator[] finds the
  // existing member.
  for (std::size_t i = 0; i < datas.size(); i += 2) parameters[datas[i].Text()] = datas[i + 1].ToJson();
  return Dump(parameters);
}

std::optional<std::string> MakeEnvelopeMessage(const std::string& name, std::int64_t id, const SocketPairs& datas) {
  auto data = MakeRequestData(datas);
  if (!data) return std::nullopt;
  Json message = Json::object();
  message["name"] = name;
  message["id"] = id;
  // Stored as a string, not a tree, so the outer Dump escapes it: {"a":1} goes out as "{\"a\":1}".
  message["data"] = std::move(*data);
  return RemoveTripleSlashes(Dump(message));
}

std::string RemoveTripleSlashes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // A run of n slashes shrinks to n mod 3: "a////b" becomes "a/b", while "//" stays.
    if (text.compare(i, 3, "///") == 0) {
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace torv::net
