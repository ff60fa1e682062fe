#include "l10n/db_manager_language.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/conster.h"
#include "base/log.h"
#include "l10n/language_manager.h"
#include "platform/platform.h"
#include "runtime/run_state.h"

namespace PavoFramework {
namespace {
// The texts in memory (shared by every instance, like the table) are the shipped file's:
// loading that file again would change nothing.
bool& NativeTextsLoaded() {
  static bool loaded = false;
  return loaded;
}

using torv::platform::Platform;
// Key order matters inside an entry ("FontIndex" after "FontName" wins), so the body is read
// with its members in document order.
using Json = nlohmann::ordered_json;

std::string TextField(const Json& value, const char* what) {
  if (value.is_null()) return "";
  if (!value.is_string()) throw std::invalid_argument(std::string(what) + " is not a text");
  return value.get<std::string>();
}

LocalizationClasses::LanguageInfoEntity ToInfo(const Json& object) {
  if (!object.is_object()) throw std::invalid_argument("language entry is not an object");
  LocalizationClasses::LanguageInfoEntity info;
  for (const auto& [name, value] : object.items()) {
    if (name == "LanguageName") {
      info.LanguageName = TextField(value, "LanguageName");
    } else if (name == "LanguageData") {
      info.LanguageData = TextField(value, "LanguageData");
    } else if (name == "FontName") {
      info.FontName = TextField(value, "FontName");
    } else if (name == "FontIndex") {
      if (!value.is_number_integer()) throw std::invalid_argument("FontIndex is not an integer");
      const auto index = value.get<std::int64_t>();
      // -1 is what an entry without a font carries; it names no font.
      if (index == -1) continue;
      if (index < 0 || index >= static_cast<std::int64_t>(LocalizationClasses::FONTS.size())) {
        throw std::out_of_range("FontIndex out of range: " + std::to_string(index));
      }
      info.SetFontIndex(static_cast<int>(index));
    }
  }
  return info;
}

LocalizationClasses::LanguageEntity ToEntity(const Json& object) {
  if (!object.is_object()) throw std::invalid_argument("language entity is not an object");
  LocalizationClasses::LanguageEntity entity;
  for (const auto& [name, value] : object.items()) {
    if (name == "Key") {
      entity.Key = TextField(value, "Key");
    } else if (name == "Languages") {
      if (value.is_null()) {
        entity.Languages.clear();
        continue;
      }
      if (!value.is_array()) throw std::invalid_argument("Languages is not an array");
      std::vector<LocalizationClasses::LanguageInfoEntity> infos;
      infos.reserve(value.size());
      for (const auto& element : value) infos.push_back(ToInfo(element));
      entity.Languages = std::move(infos);
    }
  }
  return entity;
}

}  // namespace

DBManager_Language::DBManager_Language() = default;

std::vector<DBManager_Language::LanguageEntity>& DBManager_Language::Entities() {
  // The language table is kept by the class, not by one instance of it, for the run.
  struct Table {
    std::vector<LanguageEntity> entities;
  };
  return torv::runtime::PerRun<Table>().entities;
}

std::string DBManager_Language::Language() {
  auto& prefs = Platform::Preferences();
  std::string stored = prefs.GetString(Conster::Info::LANGUAGE, "");
  if (!stored.empty()) return stored;

  const std::string device = SystemLanguageName(Platform::Device().Language());
  // With a full header the file's own names are the choices, otherwise the built-in ones.
  std::vector<std::string> names;
  if (mLanguageList.size() >= LocalizationClasses::LANGUAGE.size()) {
    for (const auto& entry : mLanguageList) names.push_back(entry.first);
  } else {
    names.assign(LocalizationClasses::LANGUAGE.begin(), LocalizationClasses::LANGUAGE.end());
  }
  const auto has = [&names](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };

  std::string chosen;
  if (has(device)) {
    chosen = device;
  } else if (device == "Spanish" && has("Spain")) {
    // The table calls Spanish "Spain"; without this a Spanish phone would get English although
    // the file has Spanish texts.
    chosen = "Spain";
  } else if (device.find("Chinese") != std::string::npos) {
    chosen = LocalizationClasses::LANGUAGE[2];
  } else {
    chosen = DEFAULT_LANGUAGE_NAME;
  }
  prefs.SetString(Conster::Info::LANGUAGE, chosen);
  prefs.Save();
  return chosen;
}

void DBManager_Language::SetLanguage(const std::string& name) {
  auto& prefs = Platform::Preferences();
  prefs.SetString(Conster::Info::LANGUAGE, name);
  prefs.Save();
  mLanTable.clear();
}

void DBManager_Language::ReNewLanguage() { SetLanguage(""); }

int DBManager_Language::LanguageVersion() const {
  return Platform::Preferences().GetInt(Conster::Info::LANGUAGE_VERSION, 0);
}

void DBManager_Language::SetLanguageVersion(int version) {
  Platform::Preferences().SetInt(Conster::Info::LANGUAGE_VERSION, version);
}

std::string DBManager_Language::GetLanguageFilePath(bool native) const {
  if (native) return LANGUAGE_FILE_NAME;
  return Platform::Files().PersistentDataPath() + "/" + LANGUAGE_FILE_NAME;
}

void DBManager_Language::LoadLanguagesFromDownload() {
  Log::i("load language from download");
  auto& files = Platform::Files();
  const std::string path = GetLanguageFilePath(false);
  if (files.Exists(path)) {
    if (auto bytes = files.ReadBytes(path)) {
      LoadLanguagesFile(std::string(bytes->begin(), bytes->end()));
      Log::i("load language from download finished");
      return;
    }
    // An unreadable copy must not leave the app without texts.
    Log::e("language file can not be read: " + path);
  }
  // Start-up looks a text up before the start screen loads the texts: the shipped file is
  // then in memory already, and reading it again would only hold up the first frame.
  if (NativeTextsLoaded() && Entities().size() > 1 && !mLanguageTxt.empty()) {
    Log::i("language from native already loaded");
    return;
  }
  LoadLanguagesFromNative();
}

void DBManager_Language::LoadLanguagesFromNative() {
  if (mIsLoaddingLanuguagesFile) {
    Log::w("lanugae file loadding!");
    return;
  }
  Log::i("load language from native");
  mIsLoaddingLanuguagesFile = true;
  // Shipped files are read through the platform, which knows where (and inside what package)
  // the assets are, so there is nothing to wait for here.
  auto text = Platform::Files().ReadShippedText(GetLanguageFilePath(true));
  if (text) {
    LoadLanguagesFile(*text);
    NativeTextsLoaded() = true;
  } else {
    Log::e("shipped language file not found: " + GetLanguageFilePath(true));
  }
  Log::i("load language from native finished");
  mIsLoaddingLanuguagesFile = false;
}

void DBManager_Language::LoadLanguagesFile(const std::string& info) {
  const auto bar = info.find('|');
  if (bar == std::string::npos) return;

  mLanguageList.clear();
  std::string_view header(info.data(), bar);
  while (!header.empty()) {
    const auto eol = header.find('\n');
    std::string_view line = header.substr(0, eol);
    header = eol == std::string_view::npos ? std::string_view{} : header.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto colon = line.find(':');
    if (line.empty() || colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    value = value.substr(0, value.find(':'));
    mLanguageList[std::string(line.substr(0, colon))] = std::string(value);
  }

  const auto end = info.find('|', bar + 1);
  mLanguageTxt = info.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
  LoadLanguageFromText(mLanguageTxt);
}

void DBManager_Language::LoadLanguageFromText(const std::string& txt) {
  NativeTextsLoaded() = false;
  Json json;
  try {
    json = Json::parse(txt);
  } catch (const std::exception& e) {
    Log::e(e.what());
    return;
  }
  if (json.is_null()) {
    Log::e("language json is null");
    return;
  }
  auto& entities = Entities();
  entities.clear();
  // Texts looked up from the previous entities would otherwise outlive them.
  mLanTable.clear();
  try {
    if (json.is_array()) {
      for (const auto& element : json) entities.push_back(ToEntity(element));
    } else {
      entities.push_back(ToEntity(json));
    }
  } catch (const std::exception& e) {
    Log::e(e.what());
  }
}

DBManager_Language::LanguageInfoEntity DBManager_Language::GetLanValueByKey(const std::string& key) {
  if (auto hit = mLanTable.find(key); hit != mLanTable.end()) return hit->second;

  if (Entities().size() <= 1) {
    Log::w("sLanEntities's count <= 1");
    LoadLanguagesFromNative();
  }

  const std::string language = Language();
  for (const auto& entity : Entities()) {
    if (entity.Key.empty()) {
      Log::e("bad code");
      continue;
    }
    if (entity.Key != key) continue;
    const LanguageInfoEntity* found = nullptr;
    for (const auto& info : entity.Languages) {
      if (info.LanguageName == language) {
        found = &info;
        break;
      }
    }
    if (!found) {
      Log::i("no find the key : " + key + " in language: " + language);
      for (const auto& info : entity.Languages) {
        if (info.LanguageName == DEFAULT_LANGUAGE_NAME) {
          found = &info;
          break;
        }
      }
    }
    if (found) {
      mLanTable[key] = *found;
      return *found;
    }
  }

  Log::w("sLanEntities's key not found :" + key);
  LanguageInfoEntity missing;
  missing.LanguageName = language;
  missing.LanguageData = key;
  missing.FontName = LocalizationClasses::FONTS[0];
  mLanTable.emplace(key, missing);
  return missing;
}

std::string DBManager_Language::CheckLanguageData(const std::string& key) {
  std::string text = GetLanValueByKey(key).LanguageData;
  return text.empty() ? key : text;
}

bool DBManager_Language::IsNameFirstLanguage(const std::string& languageName) {
  return languageName == "Japanese" || languageName.find("Chinese") != std::string::npos;
}

std::string DBManager_Language::JoinNameAndText(const std::string& name, const std::string& key) {
  const std::string text = CheckLanguageData(key);
  return IsNameFirstLanguage(Language()) ? name + text : text + name;
}

std::function<std::string(const std::string&)> DBManager_Language::TextLookup() {
  return [this](const std::string& key) { return key.empty() ? key : CheckLanguageData(key); };
}

}  // namespace PavoFramework
