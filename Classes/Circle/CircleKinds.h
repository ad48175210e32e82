#pragma once
// The thirteen circle kinds by name, and their loaders. Speed, radius and contact of each come
// from its row in CircleKind.h.
#include "Circle/CircleKind.h"
#include "Circle/CircleType4.h"
#include "Circle/CircleType5.h"

namespace engine {
class LoaderLibrary;
}

class CircleType1 : public CircleKind<CircleType1, 1> {};
class CircleType2 : public CircleKind<CircleType2, 2> {};
class CircleType3 : public CircleKind<CircleType3, 3> {};
class CircleType6 : public CircleKind<CircleType6, 6> {};
class CircleType7 : public CircleKind<CircleType7, 7> {};
class CircleType8 : public CircleKind<CircleType8, 8> {};
class CircleType9 : public CircleKind<CircleType9, 9> {};
class CircleType10 : public CircleKind<CircleType10, 10> {};
class CircleType11 : public CircleKind<CircleType11, 11> {};
class CircleType12 : public CircleKind<CircleType12, 12> {};
class CircleType13 : public CircleKind<CircleType13, 13> {};

using CircleType1Loader = CircleKindLoader<CircleType1>;
using CircleType2Loader = CircleKindLoader<CircleType2>;
using CircleType3Loader = CircleKindLoader<CircleType3>;
using CircleType4Loader = CircleKindLoader<CircleType4>;
using CircleType5Loader = CircleKindLoader<CircleType5>;
using CircleType6Loader = CircleKindLoader<CircleType6>;
using CircleType7Loader = CircleKindLoader<CircleType7>;
using CircleType8Loader = CircleKindLoader<CircleType8>;
using CircleType9Loader = CircleKindLoader<CircleType9>;
using CircleType10Loader = CircleKindLoader<CircleType10>;
using CircleType11Loader = CircleKindLoader<CircleType11>;
using CircleType12Loader = CircleKindLoader<CircleType12>;
using CircleType13Loader = CircleKindLoader<CircleType13>;

class CircleKinds {
 public:
  // Registers the thirteen loaders in the library, each under its kind's class name.
  static void registerLoaders(engine::LoaderLibrary* library);
};
