/*
 * Gives Sequencer direct getter and setter functions for the vector properties of widgets and
 * presenters. Each pair converts between the engine's vector types and the four-component double
 * vector that the track system blends, and goes through the object's own accessors.
 * EnsureRegistered puts the pairs into the movie scene's double-vector table, at most once per
 * process.
 */
#include "Core/VessaAnimatedPropertyAccessors.h"

#include "Core/VessaWidget.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "MovieSceneTracksComponentTypes.h"

#include <atomic>

namespace
{
using UE::MovieScene::FDoubleIntermediateVector;

// The casts are unchecked: they rely on each function being registered under the class it casts
// to, as EnsureRegistered does.
const UVessaWidget* AsWidget(const UObject* Object) { return static_cast<const UVessaWidget*>(Object); }
UVessaWidget* AsWidget(UObject* Object) { return static_cast<UVessaWidget*>(Object); }

// The fourth component is filled with 0 and dropped again by ToVector.
FDoubleIntermediateVector ToIntermediate(const FVector& Value) { return {Value.X, Value.Y, Value.Z, 0.0}; }
FVector ToVector(const FDoubleIntermediateVector& Value) { return FVector(Value.X, Value.Y, Value.Z); }

FDoubleIntermediateVector GetRenderTranslation(const UObject* Object) { return ToIntermediate(AsWidget(Object)->GetRenderTranslation()); }
void SetRenderTranslation(UObject* Object, const FDoubleIntermediateVector& Value) { AsWidget(Object)->SetRenderTranslation(ToVector(Value)); }
FDoubleIntermediateVector GetRenderScale(const UObject* Object) { return ToIntermediate(AsWidget(Object)->GetRenderScale()); }
void SetRenderScale(UObject* Object, const FDoubleIntermediateVector& Value) { AsWidget(Object)->SetRenderScale(ToVector(Value)); }
FDoubleIntermediateVector GetRelativeLocation(const UObject* Object) { return ToIntermediate(AsWidget(Object)->GetRelativeLocation()); }
void SetRelativeLocation(UObject* Object, const FDoubleIntermediateVector& Value) { AsWidget(Object)->SetRelativeLocation(ToVector(Value)); }
FDoubleIntermediateVector GetRelativeScale(const UObject* Object) { return ToIntermediate(AsWidget(Object)->GetRelativeScale()); }
void SetRelativeScale(UObject* Object, const FDoubleIntermediateVector& Value) { AsWidget(Object)->SetRelativeScale(ToVector(Value)); }

FDoubleIntermediateVector GetPerspectiveOrigin(const UObject* Object)
{
	const FVector2D Origin = AsWidget(Object)->GetPerspectiveOrigin();
	// Only two channels carry data; the setter ignores Z and W.
	return {Origin.X, Origin.Y, 0.0, 0.0};
}
void SetPerspectiveOrigin(UObject* Object, const FDoubleIntermediateVector& Value)
{
	AsWidget(Object)->SetPerspectiveOrigin(FVector2D(Value.X, Value.Y));
}

// A presenter's offset reaches its widget only through the presenter's setter.
FDoubleIntermediateVector GetWidgetOffset(const UObject* Object)
{
	return ToIntermediate(static_cast<const UVessaWidgetPresenterComponentBase*>(Object)->GetWidgetOffset());
}
void SetWidgetOffset(UObject* Object, const FDoubleIntermediateVector& Value)
{
	static_cast<UVessaWidgetPresenterComponentBase*>(Object)->SetWidgetOffset(ToVector(Value));
}

// Shared by the whole process and never set back to false.
std::atomic<bool> GRegistrationTaken{false};
}

void FVessaAnimatedPropertyAccessors::EnsureRegistered()
{
	// The guard is taken before the switch is read: a process started without accessors
	// stays without them, so one run never mixes the two ways of writing a property.
	if (GRegistrationTaken.exchange(true))
	{
		return;
	}
	if (FParse::Param(FCommandLine::Get(), TEXT("VessaGUINoVectorAccessors")))
	{
		return;
	}
	// Entries are keyed by class and property name, so a renamed property needs its name changed
	// here too. The presenter's offset is listed under the presenter class because its functions
	// cast to that type.
	auto& Table = FMovieSceneTracksComponentTypes::Get()->Accessors.DoubleVector;
	const UClass* Widget = UVessaWidget::StaticClass();
	Table.Add(Widget, FName(TEXT("RenderTranslation")), &GetRenderTranslation, &SetRenderTranslation);
	Table.Add(Widget, FName(TEXT("RenderScale")), &GetRenderScale, &SetRenderScale);
	Table.Add(Widget, FName(TEXT("RelativeLocation")), &GetRelativeLocation, &SetRelativeLocation);
	Table.Add(Widget, FName(TEXT("RelativeScale")), &GetRelativeScale, &SetRelativeScale);
	Table.Add(Widget, FName(TEXT("PerspectiveOrigin")), &GetPerspectiveOrigin, &SetPerspectiveOrigin);
	Table.Add(UVessaWidgetPresenterComponentBase::StaticClass(), FName(TEXT("WidgetOffset")), &GetWidgetOffset, &SetWidgetOffset);
}
