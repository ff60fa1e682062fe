#pragma once
// The account's country: 1000 plus the ISO 3166-1 numeric code, None 0 and OtherCountry 9999,
// in the order the app lists them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// X(member, value), in declaration order.
#define TORV_COUNTRY_CODES(X)                                                                                      \
  X(None, 0) X(AmericanSamoa, 1016) X(Andorra, 1020) X(AntiguaandBarbuda, 1028) X(Argentina, 1032)               \
  X(Australia, 1036) X(Austria, 1040) X(Bahamas, 1044) X(Armenia, 1051) X(Barbados, 1052) X(Belgium, 1056)       \
  X(Bermuda, 1060) X(Bolivia, 1068) X(Botswana, 1072) X(Brazil, 1076) X(Belize, 1084)                            \
  X(VirginIslandsBritish, 1092) X(Cameroon, 1120) X(Canada, 1124) X(Chile, 1152) X(China, 1156)                  \
  X(Taiwan, 1158) X(Colombia, 1170) X(CostaRica, 1188) X(Czechia, 1203) X(Denmark, 1208) X(Dominica, 1212)       \
  X(Ecuador, 1218) X(Ethiopia, 1231) X(Eritrea, 1232) X(Estonia, 1233) X(France, 1250) X(Germany, 1276)          \
  X(Greece, 1300) X(Greenland, 1304) X(Grenada, 1308) X(Honduras, 1340) X(HongKong, 1344) X(India, 1356)         \
  X(Indonesia, 1360) X(Ireland, 1372) X(Israel, 1376) X(Italy, 1380) X(CôtedIvoire, 1384) X(Jamaica, 1388)       \
  X(Japan, 1392) X(Jordan, 1400) X(Kenya, 1404) X(NorthKorea, 1408) X(SouthKorea, 1410) X(Kuwait, 1414)          \
  X(Latvia, 1428) X(Liechtenstein, 1438) X(Lithuania, 1440) X(Luxembourg, 1442) X(Macao, 1446)                   \
  X(Madagascar, 1450) X(Malaysia, 1458) X(Mali, 1466) X(Malta, 1470) X(Mexico, 1484) X(Monaco, 1492)             \
  X(Moldova, 1498) X(Montserrat, 1500) X(Oman, 1512) X(Netherlands, 1528) X(NewZealand, 1554)                    \
  X(Nicaragua, 1558) X(Niger, 1562) X(Nigeria, 1566) X(Norway, 1578) X(Panama, 1591) X(Paraguay, 1600)           \
  X(Peru, 1604) X(Philippines, 1608) X(Poland, 1616) X(Portugal, 1620) X(PuertoRico, 1630) X(Qatar, 1634)        \
  X(Romania, 1642) X(Russian, 1643) X(StKittsAndNevis, 1659) X(Anguilla, 1660) X(StLucia, 1662)                  \
  X(StVincentandtheGrenadines, 1670) X(SaudiArabia, 1682) X(Senegal, 1686) X(Singapore, 1702)                    \
  X(Slovakia, 1703) X(VietNam, 1704) X(Slovenia, 1705) X(SouthAfrica, 1710) X(Spain, 1724)                       \
  X(SouthSudan, 1728) X(Suriname, 1740) X(Sweden, 1752) X(Switzerland, 1756) X(Thailand, 1764)                   \
  X(TrinidadandTobago, 1780) X(UnitedArabEmirates, 1784) X(Tunisia, 1788) X(Turkey, 1792) X(Uganda, 1800)        \
  X(Ukraina, 1804) X(Macedonia, 1807) X(Egypt, 1818) X(UnitedKingdom, 1826) X(UnitedStates, 1840)                \
  X(Uruguay, 1858) X(OtherCountry, 9999)

enum class CountryCode : std::int32_t {
#define TORV_COUNTRY_MEMBER(name, value) name = value,
  TORV_COUNTRY_CODES(TORV_COUNTRY_MEMBER)
#undef TORV_COUNTRY_MEMBER
};

struct CountryCodeInfo {
  CountryCode code;
  const char* name;  // the member name, as registration sends it
};

struct CountryCodeFactory {
  // The member with that value; any other number logs an error and gives OtherCountry.
  static CountryCode FromInt(int code);
  // Decimal text read as FromInt; text that is no integer logs an error and gives OtherCountry.
  static CountryCode FromString(const std::string& code);

  // Every member in declaration order.
  static std::span<const CountryCodeInfo> All();
  static std::string Name(CountryCode code);
  // The member of that name, exactly as declared.
  static std::optional<CountryCode> FromName(const std::string& name);
};

// The flag resource "Flags/{number}" of a country, or Japan's flag (with a warning naming
// the member) when the package has none for it.
struct CountryFlag {
  static std::string ResourceName(CountryCode code);
  template <class Exists>
  static std::string PathFor(CountryCode code, Exists&& exists) {
    std::string path = ResourceName(code);
    if (exists(path)) return path;
    WarnMissing(code);
    return ResourceName(CountryCode::Japan);
  }

 private:
  static void WarnMissing(CountryCode code);
};
