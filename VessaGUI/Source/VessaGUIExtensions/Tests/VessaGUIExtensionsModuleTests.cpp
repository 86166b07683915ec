/*
 * Follows the extensions module from loaded to unloaded and checks what it adds to two
 * process-wide lists, the widget type registry and the script packages. The first test compares
 * the module's block of registry entries with a fixed table, unloads the module and confirms that
 * the other entries remain in their old order. It then starts and stops a separate module object
 * to show that StartupModule lists the package but does not register types. The second test reads
 * just the module's named constants, so it does not matter that the first leaves the module
 * unloaded.
 */
#include "VessaGUIExtensionsModule.h"

#include "Core/VessaScriptPackages.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "Extensions/2DLineRenderer/Vessa2DLineChildrenAsPoints.h"
#include "Extensions/2DLineRenderer/Vessa2DLineRaw.h"
#include "Extensions/2DLineRenderer/VessaPath.h"
#include "Extensions/2DLineRenderer/VessaPolygon.h"
#include "Extensions/2DLineRenderer/VessaPolygonLine.h"
#include "Extensions/2DLineRenderer/VessaRing.h"
#include "Extensions/2DLineRenderer/VessaShape.h"
#include "Extensions/VessaAdjustmentLayer.h"
#include "Extensions/VessaBackgroundBlur.h"
#include "Extensions/VessaBackgroundPixelate.h"
#include "Extensions/VessaCanvasRenderTargetPreviewer.h"
#include "Extensions/VessaGlass.h"
#include "Extensions/VessaPixelSort.h"
#include "Extensions/VessaPostProcessRenderElement.h"
#include "Extensions/VessaStaticMesh.h"
#include "Extensions/VessaStylizeEffect.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

namespace
{
// Holds the two fields that identify an entry. The equality operator is what lets whole arrays of
// these be compared, order included.
struct FEntrySummary
{
	FName Type;
	FName Module;
	bool operator==(const FEntrySummary& Other) const { return Type == Other.Type && Module == Other.Module; }
};

// Returns copies, so a list taken before the module is unloaded can be compared with the registry
// afterwards.
TArray<FEntrySummary> Summaries()
{
	TArray<FEntrySummary> Out;
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		Out.Add({Entry.TypeName, Entry.Module});
	}
	return Out;
}

// Counts instead of merely looking for the name, so that a package listed twice is noticed as
// well.
int32 CountPackage(FName Package)
{
	int32 Count = 0;
	for (FName Name : VessaGUI::GetScriptPackages())
	{
		Count += Name == Package ? 1 : 0;
	}
	return Count;
}
}

// One test walks the module's whole life: shut-down changes what the process's registry holds.
TEST(VessaGUIExtensionsModule, RegistersItsTypesAtLoadAndTakesExactlyThemBackAtShutDown)
{
	// The order counts: entry i of the module's block is compared with row i. A new widget type
	// needs a row at its place here and a change to the 17 used below.
	const struct
	{
		const TCHAR* Type;
		UClass* Class;
	} Expected[] = {
		{TEXT("Line2DChildren"), UVessa2DLineChildrenAsPoints::StaticClass()},
		{TEXT("Line2DRaw"), UVessa2DLineRaw::StaticClass()},
		{TEXT("AdjustmentLayer"), UVessaAdjustmentLayer::StaticClass()},
		{TEXT("BackgroundBlur"), UVessaBackgroundBlur::StaticClass()},
		{TEXT("BackgroundPixelate"), UVessaBackgroundPixelate::StaticClass()},
		{TEXT("CanvasRenderTargetPreviewer"), UVessaCanvasRenderTargetPreviewer::StaticClass()},
		{TEXT("Glass"), UVessaGlass::StaticClass()},
		{TEXT("Path"), UVessaPath::StaticClass()},
		{TEXT("PixelSort"), UVessaPixelSort::StaticClass()},
		{TEXT("Polygon"), UVessaPolygon::StaticClass()},
		{TEXT("PolygonLine"), UVessaPolygonLine::StaticClass()},
		{TEXT("PostProcessRenderElement"), UVessaPostProcessRenderElement::StaticClass()},
		{TEXT("PostProcessRenderElementText"), UVessaPostProcessRenderElement_Text::StaticClass()},
		{TEXT("Ring"), UVessaRing::StaticClass()},
		{TEXT("Shape"), UVessaShape::StaticClass()},
		{TEXT("StaticMesh"), UVessaStaticMesh::StaticClass()},
		{TEXT("StylizeEffect"), UVessaStylizeEffect::StaticClass()},
	};
	const FName Module(TEXT("VessaGUIExtensions"));
	const FName Package(TEXT("/Script/VessaGUIExtensions"));
	// A reference to the live registry. It is used just up to the unload; after that the test
	// takes fresh summaries.
	const TArray<FVessaWidgetTypeEntry>& Entries = FVessaWidgetTypeRegistry::GetEntries();
	int32 First = INDEX_NONE;
	for (int32 i = 0; i < Entries.Num(); ++i)
	{
		if (Entries[i].Module == Module)
		{
			First = i;
			break;
		}
	}
	ASSERT_NE(First, INDEX_NONE);
	// Also guards the next line, which reads the entry before the block.
	ASSERT_GE(First, 1) << "the core module's types load first";
	EXPECT_EQ(Entries[First - 1].Module, FName(TEXT("VessaGUI")));
	// Stops the test before the loop could read past the end of the registry.
	ASSERT_GE(Entries.Num(), First + 17);
	for (int32 i = 0; i < 17; ++i)
	{
		const FVessaWidgetTypeEntry& Entry = Entries[First + i];
		EXPECT_EQ(Entry.TypeName, FName(Expected[i].Type)) << i;
		EXPECT_EQ(Entry.Module, Module);
		EXPECT_TRUE(Entry.Category.IsNone());
		EXPECT_EQ(Entry.Flags, 1);
		ASSERT_NE(Entry.Factory, nullptr);
		EXPECT_EQ(Entry.Factory(), Expected[i].Class) << i;
		// The class must live in this module's script package, the same name that is counted in
		// the package list below.
		EXPECT_EQ(Entry.Factory()->GetOuter()->GetName(), Package.ToString());
	}
	// The block ends after 17 entries: either the registry ends there or the next entry belongs to
	// another module.
	EXPECT_EQ(Entries.Num() == First + 17 || Entries[First + 17].Module != Module, true) << "exactly 17";

	// Taken before the unload: the registry as it should look once this module's entries are gone,
	// with the rest in unchanged order.
	TArray<FEntrySummary> Others = Summaries();
	Others.RemoveAll([&Module](const FEntrySummary& S) { return S.Module == Module; });

	ASSERT_TRUE(FModuleManager::Get().IsModuleRegistered(Module));
	// The module is already loaded, so this returns the running instance and does not start a
	// second one.
	FVessaGUIExtensionsModule* Loaded = static_cast<FVessaGUIExtensionsModule*>(FModuleManager::Get().LoadModule(Module));
	ASSERT_NE(Loaded, nullptr);
	EXPECT_TRUE(Loaded->SupportsDynamicReloading());
	EXPECT_TRUE(Loaded->SupportsAutomaticShutdown());
	EXPECT_FALSE(Loaded->IsGameModule());
	EXPECT_EQ(CountPackage(Package), 1);

	// Unloading shuts the module down, which must remove its types and its package. Loaded is not
	// used after this.
	EXPECT_TRUE(FModuleManager::Get().UnloadModule(Module));
	EXPECT_EQ(Summaries(), Others) << "the others keep their order";
	EXPECT_EQ(CountPackage(Package), 0);

	// This object was never started and its entries are already gone, so shutting it down must
	// change nothing. Repeated shut-down is therefore harmless to the other modules' entries.
	FVessaGUIExtensionsModule Again;
	Again.ShutdownModule();
	EXPECT_EQ(Summaries(), Others);
	EXPECT_EQ(CountPackage(Package), 0);

	// Started again: its package is listed, but nothing registers its types a second time.
	Again.StartupModule();
	EXPECT_EQ(CountPackage(Package), 1);
	EXPECT_EQ(Summaries(), Others);
	// Takes the package out again, so the list does not keep a name whose module object is about
	// to go out of scope.
	Again.ShutdownModule();
}

// The strings are written out a second time here, so changing a constant alone makes the test
// fail. FName comparison ignores case, so a difference in case alone would pass.
TEST(VessaGUIExtensionsModule, NamesItsEffectsLookUpAndAnEmptyPointArray)
{
	using namespace VessaGUIExtensions;
	EXPECT_EQ(PostProcessTextureName, FName(TEXT("VessaUI_PostProcessTexture")));
	for (int32 Row = 0; Row < 4; ++Row)
	{
		// The array counts from 0 and the names from 1: element 0 is
		// VessaUI_World2PostProcess_Row1 and element 3 ends in Row4.
		EXPECT_EQ(World2PostProcessRowNames[Row], FName(*FString::Printf(TEXT("VessaUI_World2PostProcess_Row%d"), Row + 1)));
	}
	EXPECT_EQ(FoilMaskName, FName(TEXT("VessaUI_FoilMask")));
	EXPECT_EQ(FoilRainbowName, FName(TEXT("VessaUI_FoilRainbow")));
	EXPECT_EQ(FoilViewName, FName(TEXT("VessaUI_FoilView")));
	EXPECT_EQ(FoilPatternName, FName(TEXT("VessaUI_FoilPattern")));
	EXPECT_EQ(GetTargetCanvasFunctionName, FName(TEXT("GetTargetCanvas")));
	EXPECT_EQ(PerformLineTraceFunctionName, FName(TEXT("PerformLineTrace")));
	EXPECT_EQ(GetEmptyPointArray().Num(), 0);
}
