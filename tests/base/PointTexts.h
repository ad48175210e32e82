#pragma once
// Texts of "{x,y}" points and what is read from them, by engine::parsePoint and by every reader
// of points over it: plists (FileSystem::pointFromString), particle files and DodgeRings' ring
// patterns. Each reader had a parser of its own once; the marked rows are where they differed.
struct PointText {
  const char* text;
  bool ok;
  float x, y;
};

inline constexpr PointText kPointTexts[] = {
    {"{1,2}", true, 1, 2},
    {"{ -3.5 , 40 }", true, -3.5f, 40},
    {"  {1e1,2}  \n", true, 10, 2},
    {"{0.25,-0}", true, 0.25f, 0},
    {"\t{ 160 ,0}\r\n", true, 160, 0},
    {"{1,2}x", false, 0, 0},    // particle files took it
    {"{1,2} }", false, 0, 0},   // particle files took it
    {"{nan,1}", false, 0, 0},   // plists and particle files took it
    {"{1,-inf}", false, 0, 0},  // plists and particle files took it
    {"{1e39,0}", false, 0, 0},  // beyond a float; plists and particle files took it as infinite
    {"{1,2", false, 0, 0},
    {"1,2", false, 0, 0},
    {"{a,b}", false, 0, 0},
    {"", false, 0, 0},
    {"{1}", false, 0, 0},
    {"{1 2}", false, 0, 0},
    {"{1,,2}", false, 0, 0},
};
