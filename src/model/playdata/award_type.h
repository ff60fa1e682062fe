#pragma once
// Award kinds and the codes of the zero-one and cricket analysis records, as the server
// numbers them.

enum class AwardType : int {
  ThreeInTheBlack = 1,
  TON80 = 2,
  ThreeInABed = 3,
  WhiteHourse = 4,
  HatTrick = 5,
  HighTon = 6,
  LowTon = 7,
  DBull = 8,
  SBull = 9,
  NineCount = 10,
  EightCount = 11,
  SevenCount = 12,
  SixCount = 13,
  FiveCount = 14,
};

enum class AnalysisAwardTypeFor01 : int { BULL = 1, DBULL = 2, LOWTON = 3, HAT_TRICK = 4, HAT_TRY = 5, HAT_SUCCESS = 6 };

enum class AnalysisAwardTypeForCr : int {
  BULL = 7,
  DBULL = 8,
  TRIPLE = 9,
  KEEP = 10,
  MARK1 = 11,
  MARK2 = 12,
  MARK3 = 13,
  MARK4 = 14,
  MARK5 = 15,
  MARK6 = 16,
  MARK7 = 17,
  MARK8 = 18,
  MARK9 = 19,
  NOMARK = 20,
};
