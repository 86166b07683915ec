/*
 * Checks how property accessors are registered per class and name, and how a lookup climbs the
 * class chain. Three classes derived from one another share one Offset, and two accessor pairs
 * give different results, so a test can tell which registration it got. The first test uses a
 * table of its own and leaves the process-wide one alone.
 */
#include "MovieSceneTracksComponentTypes.h"

#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

class UAccessorBase : public UObject
{
	UCLASS_BODY(UAccessorBase, UObject, MovieSceneTests)
public:
	// Not reflected, so the tests reach it through the accessor functions.
	double Offset = 0.0;
};

class UAccessorDerived : public UAccessorBase
{
	UCLASS_BODY(UAccessorDerived, UAccessorBase, MovieSceneTests)
};

class UAccessorMoreDerived : public UAccessorDerived
{
	UCLASS_BODY(UAccessorMoreDerived, UAccessorDerived, MovieSceneTests)
};

namespace
{
using UE::MovieScene::FDoubleIntermediateVector;

FDoubleIntermediateVector GetBase(const UObject* Object) { return {static_cast<const UAccessorBase*>(Object)->Offset, 0, 0, 0}; }
void SetBase(UObject* Object, const FDoubleIntermediateVector& Value) { static_cast<UAccessorBase*>(Object)->Offset = Value.X; }
// Marks its result with a 1 in the second component, and its setter negates, so this pair cannot
// pass for the base pair.
FDoubleIntermediateVector GetDerived(const UObject* Object) { return {static_cast<const UAccessorBase*>(Object)->Offset, 1, 0, 0}; }
void SetDerived(UObject* Object, const FDoubleIntermediateVector& Value) { static_cast<UAccessorBase*>(Object)->Offset = -Value.X; }
}

TEST(MovieSceneCustomAccessors, DerivedClassesUseTheNearestRegistrationAndAReRegistrationReplaces)
{
	UE::MovieScene::TCustomPropertyAccessorTable<FDoubleIntermediateVector> Table;
	const FName Offset(TEXT("Offset"));
	Table.Add(UAccessorBase::StaticClass(), Offset, &GetBase, &SetBase);
	Table.Add(nullptr, Offset, &GetBase, &SetBase);
	Table.Add(UAccessorBase::StaticClass(), FName(TEXT("Other")), nullptr, &SetBase);
	EXPECT_EQ(Table.Num(), 1) << "a registration without class or functions is ignored";

	// Neither the most derived class nor its parent has an entry yet, so the search ends at
	// UAccessorBase.
	const auto* FromMoreDerived = Table.Find(UAccessorMoreDerived::StaticClass(), Offset);
	ASSERT_NE(FromMoreDerived, nullptr);
	EXPECT_EQ(FromMoreDerived->Getter, &GetBase);
	EXPECT_EQ(Table.Find(UAccessorBase::StaticClass(), FName(TEXT("Other"))), nullptr);
	EXPECT_EQ(Table.Find(UObject::StaticClass(), Offset), nullptr) << "a base of the registered class has none";

	// The nearer entry now wins for the most derived class, while the base class keeps its own.
	Table.Add(UAccessorDerived::StaticClass(), Offset, &GetDerived, &SetDerived);
	EXPECT_EQ(Table.Find(UAccessorMoreDerived::StaticClass(), Offset)->Getter, &GetDerived);
	EXPECT_EQ(Table.Find(UAccessorBase::StaticClass(), Offset)->Getter, &GetBase);

	// The same class and name again: the entry is replaced, and the count stays at two, one each
	// for base and derived.
	Table.Add(UAccessorDerived::StaticClass(), Offset, &GetBase, &SetBase);
	EXPECT_EQ(Table.Num(), 2);
	UAccessorMoreDerived* Object = NewObject<UAccessorMoreDerived>();
	const auto* Accessor = Table.Find(Object->GetClass(), Offset);
	// The base pair returns 4.5 as it was set; the replaced pair would have given -4.5 and a 1
	// beside it.
	Accessor->Setter(Object, {4.5, 0, 0, 0});
	EXPECT_EQ(Accessor->Getter(Object), FDoubleIntermediateVector(4.5, 0, 0, 0));
}

TEST(MovieSceneCustomAccessors, TheProcessTableIsOne)
{
	EXPECT_EQ(FMovieSceneTracksComponentTypes::Get(), FMovieSceneTracksComponentTypes::Get());
}
