/*
 * Runs ArePropertiesSameType over a table of property pairs looked up by name in the example
 * classes, and expects the same answer whichever property comes first. The pairs differ in kind,
 * in element type or in referenced class, or match in spite of different names and accessors.
 */
#include "ExampleClasses.h"
#include "UObject/PropertySameType.h"

#include <gtest/gtest.h>

TEST(PropertySameType, SameKindAndSameInnerTypes)
{
	auto Widget = [](const TCHAR* Name) { return UExampleWidget::StaticClass()->FindPropertyByName(Name); };
	auto Button = [](const TCHAR* Name) { return UExampleButton::StaticClass()->FindPropertyByName(Name); };
	auto Model = [](const TCHAR* Name) { return UExampleViewModel::StaticClass()->FindPropertyByName(Name); };
	auto Record = [](const TCHAR* Name) { return FExampleRecordEx::StaticStruct()->FindPropertyByName(Name); };
	const struct
	{
		const FProperty* A;
		const FProperty* B;
		bool bSame;
		const char* What;
	} Cases[] = {
		{Widget(TEXT("Width")), Widget(TEXT("CachedArea")), true, "float and float, one with accessors"},
		{Widget(TEXT("Width")), Model(TEXT("Health")), false, "float and int32"},
		{Widget(TEXT("Title")), Model(TEXT("Name")), true, "two strings"},
		{Widget(TEXT("Records")), Widget(TEXT("Children")), false, "arrays of a struct and of objects"},
		{Widget(TEXT("Children")), Button(TEXT("Children")), true, "the inherited property itself"},
		{Record(TEXT("Shape")), Record(TEXT("ByteShape")), false, "an enum class and an enum stored as a byte"},
		{Record(TEXT("Target")), Button(TEXT("Label")), false, "object references of different classes"},
		{Widget(TEXT("Parent")), Button(TEXT("Label")), false, "weak and strong references"},
		{Widget(TEXT("Named")), Model(TEXT("Watchers")), false, "a map and a set"},
		{Widget(TEXT("Title")), nullptr, false, "no property"},
	};
	for (const auto& C : Cases)
	{
		// A name that finds nothing stops the test here, since a null would otherwise pass as "not
		// the same". B may be null, because one case asks for exactly that.
		ASSERT_NE(C.A, nullptr) << C.What;
		EXPECT_EQ(ArePropertiesSameType(C.A, C.B), C.bSame) << C.What;
		if (C.B)
		{
			// Swapping the arguments must not change the answer; the pair without a second
			// property is left out.
			EXPECT_EQ(ArePropertiesSameType(C.B, C.A), C.bSame) << C.What;
		}
	}
}
