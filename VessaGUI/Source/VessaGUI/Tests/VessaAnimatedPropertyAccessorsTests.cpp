// The accessor registration happens once per process, so each case runs in a fresh child
// process of its own ("threadsafe" death tests re-run the test binary for the one case).
#include "Core/VessaAnimatedPropertyAccessors.h"
#include "Core/VessaWidget.h"
#include "Core/VessaWidgetPresenterComponentBase.h"

#include "Engine/Engine.h"
#include "Misc/CommandLine.h"
#include "Misc/CoreDelegates.h"
#include "Modules/ModuleManager.h"
#include "MovieSceneTracksComponentTypes.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
using UE::MovieScene::FDoubleIntermediateVector;

// Looks up by widget class and property name; null means that nothing is registered for the pair.
// WidgetOffset belongs to the presenter class, so the first test looks it up directly.
const UE::MovieScene::TCustomPropertyAccessor<FDoubleIntermediateVector>* FindAccessor(const TCHAR* Property)
{
	return FMovieSceneTracksComponentTypes::Get()->Accessors.DoubleVector.Find(UVessaWidget::StaticClass(), FName(Property));
}

// RenderTranslation stands for the whole set here; the first test checks the other widget
// properties by name.
bool HasWidgetAccessors() { return FindAccessor(TEXT("RenderTranslation")) != nullptr; }

// Ends the child process with code 1, which ExitedWithCode(0) in the parent rejects. A failed
// EXPECT in the child would go unnoticed, because the cases finish with std::exit(0).
[[noreturn]] void Fail(const char* Why)
{
	std::fprintf(stderr, "%s\n", Why);
	std::exit(1);
}

bool LoadUI() { return FModuleManager::Get().LoadModule(FName(TEXT("VessaGUI"))) != nullptr; }
void UnloadUI() { FModuleManager::Get().UnloadModule(FName(TEXT("VessaGUI"))); }
}

// Loading the module without an engine must register nothing; the broadcast then brings in five
// widget accessors and one for the presenter, six in all. Setters use as many components as the
// property has: (1, 2, 3, 9) sets a translation of (1, 2, 3), and (0.25, 0.75, 5, 5) sets an
// origin of (0.25, 0.75). Getters fill the unused components with 0, so the 9 and the 5s must not
// come back.
TEST(VessaAnimatedPropertyAccessorsDeathTest, StartedBeforeTheEngineTheyWaitForItsStartAndWriteThroughTheSetters)
{
	// Has to come before EXPECT_EXIT, which reads the style when it starts. GoogleTest restores
	// its flags after each test, so each case sets this again.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			if (GEngine) Fail("the test process has an engine object");
			if (!LoadUI()) Fail("the module did not load");
			if (HasWidgetAccessors()) Fail("registered before the engine started");
			FCoreDelegates::OnPostEngineInit.Broadcast();
			for (const TCHAR* Name : {TEXT("RenderTranslation"), TEXT("RenderScale"), TEXT("RelativeLocation"), TEXT("RelativeScale"), TEXT("PerspectiveOrigin")})
			{
				if (!FindAccessor(Name)) Fail("a widget property has no accessor");
			}
			if (FMovieSceneTracksComponentTypes::Get()->Accessors.DoubleVector.Num() != 6) Fail("not exactly the five widget accessors and the presenter's");
			const auto* Offset = FMovieSceneTracksComponentTypes::Get()->Accessors.DoubleVector.Find(UVessaWidgetPresenterComponentBase::StaticClass(), FName(TEXT("WidgetOffset")));
			if (!Offset) Fail("the presenter's offset has no accessor");
			UVessaWorldWidgetComponent* Presenter = NewObject<UVessaWorldWidgetComponent>();
			Offset->Setter(Presenter, FDoubleIntermediateVector(4, 5, 6, 7));
			if (Presenter->GetWidgetOffset() != FVector(4, 5, 6)) Fail("the offset setter");

			UVessaWidget* Widget = NewObject<UVessaWidget>();
			FindAccessor(TEXT("RenderTranslation"))->Setter(Widget, FDoubleIntermediateVector(1, 2, 3, 9));
			if (Widget->GetRenderTranslation() != FVector(1, 2, 3)) Fail("the translation setter");
			if (!(FindAccessor(TEXT("RenderTranslation"))->Getter(Widget) == FDoubleIntermediateVector(1, 2, 3, 0))) Fail("the getter's W is not 0");
			FindAccessor(TEXT("PerspectiveOrigin"))->Setter(Widget, FDoubleIntermediateVector(0.25, 0.75, 5, 5));
			if (Widget->GetPerspectiveOrigin() != FVector2D(0.25, 0.75)) Fail("the perspective origin setter");
			if (!(FindAccessor(TEXT("PerspectiveOrigin"))->Getter(Widget) == FDoubleIntermediateVector(0.25, 0.75, 0, 0))) Fail("a 2-D getter fills Z and W with 0");
			FindAccessor(TEXT("RelativeScale"))->Setter(Widget, FDoubleIntermediateVector(2, 2, 1, 0));
			if (Widget->GetRelativeScale() != FVector(2, 2, 1)) Fail("the relative scale setter");
			UnloadUI();
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "");
}

// Loading before the engine exists leaves the registration waiting for OnPostEngineInit. Unloading
// must cancel that wait, or the broadcast would call into a module that has shut down.
TEST(VessaAnimatedPropertyAccessorsDeathTest, ShutDownBeforeTheEngineStartsLeavesNoCallbackBehind)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			if (!LoadUI()) Fail("the module did not load");
			UnloadUI();
			FCoreDelegates::OnPostEngineInit.Broadcast();
			if (HasWidgetAccessors()) Fail("a stopped module still registered when the engine started");
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "");
}

// With GEngine already set, the start event may never fire again, so loading has to register
// directly. The binding state is compared with its value before the load because other listeners
// may already be bound.
TEST(VessaAnimatedPropertyAccessorsDeathTest, StartedAfterTheEngineTheyRegisterAtOnceWithoutACallback)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			UEngine* Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
			Engine->AddToRoot();
			GEngine = Engine;
			const bool bBoundBefore = FCoreDelegates::OnPostEngineInit.IsBound();
			if (!LoadUI()) Fail("the module did not load");
			if (!HasWidgetAccessors()) Fail("not registered at once");
			if (FCoreDelegates::OnPostEngineInit.IsBound() != bBoundBefore) Fail("a callback was left on the engine's start");
			UnloadUI();
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "");
}

// Calls EnsureRegistered directly, without loading the module. The first call sees the switch; the
// second sees an empty command line and must still register nothing, so the first decision holds
// for the rest of the process.
TEST(VessaAnimatedPropertyAccessorsDeathTest, TheSwitchKeepsTheProcessWithoutAccessorsForGood)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			FCommandLine::Set(TEXT("-VessaGUINoVectorAccessors"));
			FVessaAnimatedPropertyAccessors::EnsureRegistered();
			FCommandLine::Set(TEXT(""));
			FVessaAnimatedPropertyAccessors::EnsureRegistered();
			if (HasWidgetAccessors()) Fail("registered in a process started with the switch");
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "");
}
