/*
 * Announces the module's widget types and script package to the GUI core and holds the names
 * shared under VessaGUIExtensions. The widget types enter the registry during static
 * initialisation, when the library loads, while the script package waits for StartupModule.
 * ShutdownModule takes both out again, finding the widget types by the module name stored in each
 * entry.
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

// Everything below is set up while the library loads, in the order it is written: a later item
// may rely on an earlier one, never the other way round. The reflected types of the module
// register themselves through the engine's deferred registration after these.
namespace VessaGUIExtensions
{
const FName ModuleName(TEXT("VessaGUIExtensions"));
const FName ScriptPackageName(TEXT("/Script/VessaGUIExtensions"));
const FName PostProcessTextureName(TEXT("VessaUI_PostProcessTexture"));
// Indexed from 0 while the names count from 1: element 0 is Row1, element 3 is Row4.
const FName World2PostProcessRowNames[4] = {
	FName(TEXT("VessaUI_World2PostProcess_Row1")),
	FName(TEXT("VessaUI_World2PostProcess_Row2")),
	FName(TEXT("VessaUI_World2PostProcess_Row3")),
	FName(TEXT("VessaUI_World2PostProcess_Row4")),
};

namespace
{
// Lives until the process ends; nothing ever adds to it.
const TArray<FVector2D> EmptyPointArray;

struct FTypeEntry
{
	const TCHAR* TypeName;
	// A plain function pointer, so the lambdas in the table must not capture. StaticClass is
	// called only when the factory is invoked, not while the table is registered during loading.
	UClass* (*Factory)();
};

// The creatable types of this module, in the order tools list them.
const FTypeEntry WidgetTypes[] = {
	{TEXT("Line2DChildren"), [] { return UVessa2DLineChildrenAsPoints::StaticClass(); }},
	{TEXT("Line2DRaw"), [] { return UVessa2DLineRaw::StaticClass(); }},
	{TEXT("AdjustmentLayer"), [] { return UVessaAdjustmentLayer::StaticClass(); }},
	{TEXT("BackgroundBlur"), [] { return UVessaBackgroundBlur::StaticClass(); }},
	{TEXT("BackgroundPixelate"), [] { return UVessaBackgroundPixelate::StaticClass(); }},
	{TEXT("CanvasRenderTargetPreviewer"), [] { return UVessaCanvasRenderTargetPreviewer::StaticClass(); }},
	{TEXT("Glass"), [] { return UVessaGlass::StaticClass(); }},
	{TEXT("Path"), [] { return UVessaPath::StaticClass(); }},
	{TEXT("PixelSort"), [] { return UVessaPixelSort::StaticClass(); }},
	{TEXT("Polygon"), [] { return UVessaPolygon::StaticClass(); }},
	{TEXT("PolygonLine"), [] { return UVessaPolygonLine::StaticClass(); }},
	{TEXT("PostProcessRenderElement"), [] { return UVessaPostProcessRenderElement::StaticClass(); }},
	{TEXT("PostProcessRenderElementText"), [] { return UVessaPostProcessRenderElement_Text::StaticClass(); }},
	{TEXT("Ring"), [] { return UVessaRing::StaticClass(); }},
	{TEXT("Shape"), [] { return UVessaShape::StaticClass(); }},
	{TEXT("StaticMesh"), [] { return UVessaStaticMesh::StaticClass(); }},
	{TEXT("StylizeEffect"), [] { return UVessaStylizeEffect::StaticClass(); }},
};

// The variable exists for its initialiser, which performs the registration as a side effect. It
// reads ModuleName and WidgetTypes, so both must stay defined above it: within one source file,
// such variables are initialised from top to bottom.
[[maybe_unused]] const bool GWidgetTypesRegistered = [] {
	for (const FTypeEntry& Type : WidgetTypes)
	{
		FVessaWidgetTypeEntry Entry;
		Entry.Category = NAME_None;
		Entry.TypeName = FName(Type.TypeName);
		Entry.Factory = Type.Factory;
		Entry.Flags = 1;
		// ShutdownModule unregisters by this same name; an entry carrying another one would stay
		// behind with a factory pointing into this library.
		Entry.Module = ModuleName;
		FVessaWidgetTypeRegistry::Register(Entry);
	}
	return true;
}();
}

const FName FoilMaskName(TEXT("VessaUI_FoilMask"));

const TArray<FVector2D>& GetEmptyPointArray()
{
	// Returns a reference to one shared constant array, so a caller that has no points can hand
	// out a reference without creating an array of its own.
	return EmptyPointArray;
}
}

IMPLEMENT_MODULE(FVessaGUIExtensionsModule, VessaGUIExtensions)

namespace VessaGUIExtensions
{
const FName GetTargetCanvasFunctionName(TEXT("GetTargetCanvas"));
const FName PerformLineTraceFunctionName(TEXT("PerformLineTrace"));
const FName FoilPatternName(TEXT("VessaUI_FoilPattern"));
const FName FoilRainbowName(TEXT("VessaUI_FoilRainbow"));
const FName FoilViewName(TEXT("VessaUI_FoilView"));
}

void FVessaGUIExtensionsModule::StartupModule()
{
	// The widget types need no call here, as they were registered while the library loaded.
	VessaGUI::RegisterScriptPackage(VessaGUIExtensions::ScriptPackageName);
}

void FVessaGUIExtensionsModule::ShutdownModule()
{
	FVessaWidgetTypeRegistry::UnregisterModule(VessaGUIExtensions::ModuleName);
	VessaGUI::UnregisterScriptPackage(VessaGUIExtensions::ScriptPackageName);
}
