/*
 * Ties each circle class name in the kind table to a loader that creates that class, so scene
 * files can name their circles.
 */
#include "Circle/CircleKinds.h"

#include "engine/scenefile/LoaderLibrary.h"

namespace {

template <class... Kinds>
void registerAll(engine::LoaderLibrary* library) {
  // Checks the number of classes only; each name comes from the class's own row, so their order in
  // the list is free.
  static_assert(sizeof...(Kinds) == kCircleKindCount, "every row needs its loader");
  (library->registerLoader(Kinds::row().name, CircleKindLoader<Kinds>::loader()), ...);
}

}  // namespace

void CircleKinds::registerLoaders(engine::LoaderLibrary* library) {
  registerAll<CircleType1, CircleType2, CircleType3, CircleType4, CircleType5, CircleType6,
              CircleType7, CircleType8, CircleType9, CircleType10, CircleType11, CircleType12,
              CircleType13>(library);
}
