#pragma once
// Cricket analysis in percent: triple and keep rates, and how the marks per round of the
// latest 30 games are distributed.

struct CricketAnalysis {
  float TripleRateLatest5 = 0;
  float TripleRateLatest30 = 0;
  float KeepRateLatest5 = 0;
  float KeepRateLatest30 = 0;
  float Mark9 = 0;
  float Mark8 = 0;
  float Mark7 = 0;
  float Mark6 = 0;
  float Mark5 = 0;
  float Mark4 = 0;
  float Mark3 = 0;
  float Mark2 = 0;
  float Mark1 = 0;
  float NoMark = 0;

  // 0 gives Mark9, 1 Mark8 ... 8 Mark1, 9 NoMark; any other index logs an error and gives
  // NoMark.
  float GetMark(int index) const;
  // Marks per round 1 to 9 (code MARK1 ... MARK9) by that number.
  void SetMarkCount(int marks, float value);

  friend bool operator==(const CricketAnalysis&, const CricketAnalysis&) = default;
};
