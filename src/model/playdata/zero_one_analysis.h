#pragma once
// Zero-one analysis rates in percent, as the server sends them, over the latest 30 and the
// latest 5 games.

struct ZeroOneAnalysis {
  float Bull30Rate = 0;
  float DBull30Rate = 0;
  float LowTon30Rate = 0;
  float HatSuccess30Rate = 0;
  float HatTrick30Rate = 0;
  float HatTry30Rate = 0;
  float Bull5Rate = 0;
  float DBull5Rate = 0;
  float LowTon5Rate = 0;
  float HatSuccess5Rate = 0;
  float HatTrick5Rate = 0;
  float HatTry5Rate = 0;


  // How often a tried hat trick succeeded, in percent; 0 when none was tried.
  float Mental30Rate() const { return MentalRate(HatSuccess30Rate, HatTry30Rate); }
  float Mental5Rate() const { return MentalRate(HatSuccess5Rate, HatTry5Rate); }
  static float MentalRate(float success, float tries) {
    if (!(tries > 0)) return 0;
    const float rate = success / tries * 100;
    return rate != rate ? 0.f : rate;  // NaN
  }

  friend bool operator==(const ZeroOneAnalysis&, const ZeroOneAnalysis&) = default;
};
