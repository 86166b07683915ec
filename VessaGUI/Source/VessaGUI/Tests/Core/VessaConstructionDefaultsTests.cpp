// What every new object of the core module's classes starts with, read through reflection from
// the class default object and from a freshly made object, and the base answers the module
// gives for operations its subclasses provide.
#include "Animation/VessaUIAnimEventTrack.h"
#include "Animation/VessaUIAnimationPlayCallbackProxy.h"
#include "Animation/VessaUIAnimationTicker.h"
#include "Animation/VessaUISequenceTrack.h"
#include "Assets/VessaUIDynamicSpriteAtlasManager.h"
#include "Assets/VessaUISpriteData.h"
#include "Core/Components/VessaScrollBoxInputHandler.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaCanvasCustomScale.h"
#include "Core/VessaMeshModifierMirror.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIRenderLayerTable.h"
#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Core/VessaUIRichTextImageData.h"
#include "Event/VessaBaseRaycaster.h"
#include "Event/VessaDragDropOperation.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "Geometry/VessaUICustomMeshSource.h"
#include "Geometry/VessaUIDataTexture.h"
#include "Layout/VessaLayoutAnimation_CommonTween.h"
#include "Layout/VessaLayoutAnimation_SlideIn.h"
#include "Layout/VessaLayoutContainerBorder.h"
#include "Layout/VessaLayoutContainerCanvasPanel.h"
#include "Layout/VessaLayoutContainerGridPanel.h"
#include "Layout/VessaLayoutContainerMenuAnchor.h"
#include "Layout/VessaLayoutContainerOverlay.h"
#include "Layout/VessaLayoutContainerSafeZone.h"
#include "Layout/VessaLayoutContainerScaleBox.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Layout/VessaLayoutContainerUniformGridPanel.h"
#include "Layout/VessaLayoutContainerWidgetSwitcher.h"
#include "Layout/VessaLayoutContainerWrapBox.h"
#include "Layout/VessaLayoutSelfAspectRatio.h"
#include "Layout/VessaLayoutSelfAuthoredSurface.h"
#include "Layout/VessaLayoutSelfSpacer.h"
#include "Layout/VessaPanelSlot.h"
#include "Library/VessaContentWidget.h"
#include "Library/VessaDataBinding.h"
#include "Library/VessaImageSequencePlayer.h"
#include "Library/VessaResponsiveBehaviour.h"
#include "Library/VessaUIPlayTweenComponent.h"
#include "Library/VessaUIPlayTweenSequenceComponent.h"
#include "Library/VessaUIPlayTween_Color.h"
#include "Library/VessaUIPlayTween_Double.h"
#include "Library/VessaUIPlayTween_Float.h"
#include "Library/VessaUIPlayTween_Int.h"
#include "Library/VessaUIPlayTween_LinearColor.h"
#include "Library/VessaUIPlayTween_Quaternion.h"
#include "Library/VessaUIPlayTween_Rotator.h"
#include "Library/VessaUIPlayTween_Vector2.h"
#include "Library/VessaUIPlayTween_Vector3.h"
#include "Library/VessaUIPlayTween_Vector4.h"
#include "Library/VessaVisualBatchMeshModifierHelper.h"
#include "Library/VessaGradientAsset.h"
#include "Library/VessaNamedSlot.h"
#include "Library/VessaNamedSlotHost.h"
#include "Library/VessaUIPopupLayer.h"
#include "Shapes/VessaLayerStyle.h"
#include "Shapes/VessaRectBlock.h"
#include "UserWidget/VessaUIForAdapter.h"
#include "UserWidget/VessaUserWidget.h"
#include "Visuals/VessaRingSectorRaycast.h"
#include "Visuals/VessaUIGeometryHelper.h"
#include "Visuals/VessaVisualCustomRaycast.h"

#include "Engine/Texture.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The value at a dotted path of reflected properties ("Style.OuterGlow.Opacity"), in the
// ini text form, or a note saying which step is missing.
FString ExportPath(const UObject* Object, const FString& Path)
{
	// Owner is the type searched for the next name, Container the memory that holds its value. The
	// two must move together, since a property found in Owner is only meaningful at an offset
	// within Container. For "Style.OuterGlow.Opacity" the pair goes from the object to its Style
	// struct, then to the OuterGlow struct inside it, where Opacity is read.
	const UStruct* Owner = Object->GetClass();
	const void* Container = Object;
	TArray<FString> Steps;
	Path.ParseIntoArray(Steps, TEXT("."));
	for (int32 Index = 0; Index < Steps.Num(); ++Index)
	{
		// The lookup also finds properties inherited from a parent class, so a row can list values
		// that a base class declares. A null Owner counts as a missing property instead of being
		// dereferenced.
		const FProperty* Property = Owner ? Owner->FindPropertyByName(FName(*Steps[Index])) : nullptr;
		if (!Property)
		{
			// The note is returned as if it were the value. It cannot equal an expected text in
			// the table, so a misspelt or renamed step fails the comparison and names itself in
			// the message.
			return TEXT("<no property ") + Steps[Index] + TEXT(">");
		}
		// Only the last step is turned into text, whatever its type: a number gives "0.75", an
		// empty array "()", and a whole struct a list such as "(X=0.5,Y=0.5)". Steps before it
		// serve only to descend.
		if (Index + 1 == Steps.Num())
		{
			FString Out;
			// Index 0 reads the first element of the property. With no container to compare
			// against, the value is written out in full, so members equal to zero still appear, as
			// in "(X=0.0,Y=0.0)".
			Property->ExportText_InContainer(0, Out, Container, nullptr, nullptr, 0);
			return Out;
		}
		const FStructProperty* StructProperty = CastField<FStructProperty>(Property);
		// A path can go down through structs held by value only. An object reference or an array
		// in the middle of a path ends here with a note, because neither holds named members in
		// place at this address.
		if (!StructProperty)
		{
			return TEXT("<not a struct ") + Steps[Index] + TEXT(">");
		}
		// Container has to be advanced with this property's own offset, counted from the struct
		// that encloses it. Owner is replaced just after, so the next turn looks up the name in
		// the inner struct's type.
		Container = StructProperty->ContainerPtrToValuePtr<void>(Container);
		Owner = StructProperty->Struct;
	}
	// Reached only when the path splits into no steps. With at least one step, the loop returns on
	// the last one at the latest.
	return TEXT("<empty path>");
}

// One class to check, with what is expected of it. The rows are filled by position in braces, so
// the order of these fields is part of how the table is written: class, ancestor, whether to make
// an object, values.
struct FDefaultsRow
{
	UClass* Class;
	// The class a new object is constructed on first (the class itself when its base is the
	// engine's object).
	UClass* ConstructedFirst;
	// Subsystems and abstract bases are only read from their default object.
	bool bMakeObject;
	// Pairs of a property path and the exact text ExportPath must give for it. An empty list is
	// valid: the row then checks only the ancestry and that the default object, and a new object
	// where one is asked for, exist. Properties that are not listed are not checked.
	std::vector<std::pair<const char*, const char*>> Values;
};

// Paths and texts for the layer style preset, kept apart from the table because the list is long.
// Colours here are written in the order blue, green, red, alpha, so "(B=190,G=255,R=255,A=255)" is
// a light yellow. The effects held as arrays count as off by being empty, the single ones by their
// own bEnabled being False.
const char* const kEffectsAllOff[][2] = {
	{"Style.bEnabled", "True"},
	{"Style.Scale", "1.0"},
	{"Style.FillOpacity", "1.0"},
	{"Style.GlobalLightAngle", "120.0"},
	{"Style.GlobalLightAltitude", "30.0"},
	{"Style.DropShadows", "()"},
	{"Style.GradientOverlays", "()"},
	{"Style.ColorOverlays", "()"},
	{"Style.InnerShadows", "()"},
	{"Style.Strokes", "()"},
	{"Style.OuterGlow.bEnabled", "False"},
	{"Style.OuterGlow.BlendMode", "Screen"},
	{"Style.OuterGlow.Opacity", "0.75"},
	{"Style.OuterGlow.Fill", "Color"},
	{"Style.OuterGlow.Color", "(B=190,G=255,R=255,A=255)"},
	{"Style.OuterGlow.Technique", "Softer"},
	{"Style.OuterGlow.Size", "5.0"},
	{"Style.OuterGlow.Contour.Points", "()"},
	{"Style.OuterGlow.Range", "0.5"},
	{"Style.OuterGlow.Gradient.Smoothness", "1.0"},
	{"Style.PatternOverlay.bEnabled", "False"},
	{"Style.PatternOverlay.BlendMode", "Alpha"},
	{"Style.PatternOverlay.Opacity", "1.0"},
	{"Style.PatternOverlay.Pattern.Scale", "1.0"},
	{"Style.PatternOverlay.Pattern.bLinkWithLayer", "True"},
	{"Style.Satin.bEnabled", "False"},
	{"Style.Satin.BlendMode", "Multiply"},
	{"Style.Satin.Color", "(B=0,G=0,R=0,A=255)"},
	{"Style.Satin.Opacity", "0.5"},
	{"Style.Satin.Angle", "19.0"},
	{"Style.Satin.Distance", "11.0"},
	{"Style.Satin.Size", "14.0"},
	{"Style.Satin.Contour.Shape", "Gaussian"},
	{"Style.Satin.Contour.Points", "()"},
	{"Style.Satin.bInvert", "True"},
	{"Style.InnerGlow.bEnabled", "False"},
	{"Style.InnerGlow.Source", "Edge"},
	{"Style.InnerGlow.Opacity", "0.75"},
	{"Style.InnerGlow.Color", "(B=190,G=255,R=255,A=255)"},
	{"Style.BevelEmboss.bEnabled", "False"},
	{"Style.BevelEmboss.Style", "InnerBevel"},
	{"Style.BevelEmboss.Technique", "Smooth"},
	{"Style.BevelEmboss.Depth", "1.0"},
	{"Style.BevelEmboss.Direction", "Up"},
	{"Style.BevelEmboss.Size", "5.0"},
	{"Style.BevelEmboss.bUseGlobalLight", "True"},
	{"Style.BevelEmboss.Angle", "120.0"},
	{"Style.BevelEmboss.Altitude", "30.0"},
	{"Style.BevelEmboss.GlossContour.Shape", "Linear"},
	{"Style.BevelEmboss.HighlightMode", "Screen"},
	{"Style.BevelEmboss.HighlightColor", "(B=255,G=255,R=255,A=255)"},
	{"Style.BevelEmboss.HighlightOpacity", "0.75"},
	{"Style.BevelEmboss.ShadowMode", "Multiply"},
	{"Style.BevelEmboss.ShadowColor", "(B=0,G=0,R=0,A=255)"},
	{"Style.BevelEmboss.ShadowOpacity", "0.75"},
	{"Style.BevelEmboss.ContourRange", "0.5"},
	{"Style.BevelEmboss.Texture.Scale", "1.0"},
	{"Style.BevelEmboss.Texture.bLinkWithLayer", "True"},
	{"Style.BevelEmboss.TextureDepth", "1.0"},
	{"Blending.BlendMode", "Alpha"},
	{"Blending.Opacity", "1.0"},
	{"bIncludeBlending", "False"},
};

// Builds the table at run time, because the class pointers come from StaticClass calls. The order
// of rows matters at one place: the effect values are appended to the row at index 22, counted
// from zero, which has to be the layer style preset. A row added or removed above it means
// changing that index here and in the test.
std::vector<FDefaultsRow> DefaultsTable()
{
	// Short names for the ancestors that many rows share. The ancestor in a row need not be the
	// direct parent: the spacer is a UVessaLayout, for instance, yet its row names the sub-object
	// behaviour from which UVessaLayout itself descends.
	UClass* Container = UVessaLayoutContainer::StaticClass();
	UClass* SubObject = UVessaWidgetSubObjectBehaviour::StaticClass();
	UClass* Behaviour = UVessaUIBehaviour::StaticClass();
	UClass* Object = UObject::StaticClass();
	// Expected texts must match to the character, so the type of a property shows in its text:
	// LoopCount is "1" but Duration is "0.5", and the integer tween ends at "100" while the float
	// tween ends at "1.0". Enumerations are given by the name of the value. Where a derived class
	// repeats a value from its parent's row, as the bitmap font does with TextureSizeType, the row
	// makes sure that the derived constructor leaves it alone.
	std::vector<FDefaultsRow> Rows = {
		{UVessaLayout::StaticClass(), SubObject, false, {{"bLayoutDirty", "False"}}},
		{UVessaPanelLayoutBase::StaticClass(), Container, false, {}},
		{UVessaLayoutContainerBorder::StaticClass(), Container, true,
			{{"DesiredSizeScale", "(X=1.0,Y=1.0)"}, {"BrushColor", "(R=1.0,G=1.0,B=1.0,A=1.0)"},
				{"ContentColorAndOpacity", "(R=1.0,G=1.0,B=1.0,A=1.0)"}, {"bShowEffectWhenDisabled", "True"},
				{"HorizontalAlignment", "Fill"}, {"VerticalAlignment", "Fill"}, {"bFlipForRightToLeftFlowDirection", "False"},
				{"Padding", "(Left=0.0,Top=0.0,Right=0.0,Bottom=0.0)"}}},
		{UVessaLayoutContainerCanvasPanel::StaticClass(), Container, true, {{"bSortChildrenByZOrder", "True"}}},
		{UVessaLayoutContainerGridPanel::StaticClass(), Container, true,
			{{"Padding", "(Left=0.0,Top=0.0,Right=0.0,Bottom=0.0)"}, {"Spacing", "(X=0.0,Y=0.0)"}, {"ColumnFill", "()"}, {"RowFill", "()"}}},
		{UVessaLayoutContainerMenuAnchor::StaticClass(), Container, true,
			{{"Placement", "ComboBox"}, {"bFitInWindow", "True"}, {"bIsOpen", "False"}, {"bUseApplicationMenuStack", "False"}, {"MenuClass", "None"}}},
		{UVessaLayoutContainerOverlay::StaticClass(), Container, true, {}},
		{UVessaLayoutContainerSafeZone::StaticClass(), Container, true,
			{{"bUsePlatformSafeZone", "True"}, {"bPadLeft", "True"}, {"bPadTop", "True"}, {"bPadRight", "True"}, {"bPadBottom", "True"},
				{"SafeAreaScale", "(Left=1.0,Top=1.0,Right=1.0,Bottom=1.0)"}, {"SafePadding", "(Left=0.0,Top=0.0,Right=0.0,Bottom=0.0)"},
				{"NormalizedSafePadding", "(Left=0.0,Top=0.0,Right=0.0,Bottom=0.0)"}}},
		{UVessaLayoutContainerScaleBox::StaticClass(), Container, true,
			{{"Stretch", "ScaleToFit"}, {"UserSpecifiedScale", "1.0"}, {"StretchDirection", "Both"}, {"bIgnoreInheritedScale", "False"}}},
		{UVessaLayoutContainerSizeBox::StaticClass(), Container, true,
			{{"WidthOverride", "100.0"}, {"HeightOverride", "100.0"}, {"bOverrideWidth", "False"}, {"bOverrideHeight", "False"},
				{"MinDesiredSize", "(X=0.0,Y=0.0)"}, {"MaxDesiredSize", "(X=0.0,Y=0.0)"}, {"MinAspectRatio", "0.0"}, {"MaxAspectRatio", "0.0"}}},
		{UVessaLayoutContainerStackBox::StaticClass(), Container, true,
			{{"Orientation", "Vertical"}, {"Padding", "(Left=0.0,Top=0.0,Right=0.0,Bottom=0.0)"}, {"Spacing", "0.0"}}},
		{UVessaLayoutContainerUniformGridPanel::StaticClass(), Container, true, {}},
		{UVessaLayoutContainerWidgetSwitcher::StaticClass(), Container, true, {{"ActiveWidgetIndex", "0"}}},
		{UVessaLayoutContainerWrapBox::StaticClass(), Container, true,
			{{"HorizontalAlignment", "Left"}, {"Orientation", "Horizontal"}, {"WrapSize", "0.0"}, {"bExplicitWrapSize", "False"},
				{"Spacing", "(X=0.0,Y=0.0)"}}},
		{UVessaPanelSlot::StaticClass(), SubObject, true,
			{{"AuthoredAnchorData.Pivot", "(X=0.5,Y=0.5)"}, {"AuthoredAnchorData.AnchorMin", "(X=0.5,Y=0.5)"},
				{"AuthoredAnchorData.AnchorMax", "(X=0.5,Y=0.5)"}, {"AuthoredAnchorData.AnchoredPosition", "(X=0.0,Y=0.0)"},
				{"AuthoredAnchorData.SizeDelta", "(X=100.0,Y=100.0)"}, {"FillWeight", "1.0"}, {"RowSpan", "1"}, {"ColumnSpan", "1"},
				{"HorizontalAlignment", "Fill"}, {"VerticalAlignment", "Fill"}, {"SizeRule", "Auto"}, {"Row", "0"}, {"Column", "0"},
				{"ZOrder", "0"}, {"bHasAuthoredGeometry", "False"}, {"bLayoutGeometryApplied", "False"}, {"bAutoSize", "False"},
				{"bFillEmptySpace", "False"}, {"bForceNewLine", "False"}, {"LayoutGeometryControlMask", "0"},
				{"AuthoredDesiredSizeFallback", "(X=0.0,Y=0.0)"}, {"MinDesiredSize", "(X=0.0,Y=0.0)"}, {"MaxDesiredSize", "(X=0.0,Y=0.0)"},
				{"Nudge", "(X=0.0,Y=0.0)"}}},
		{UVessaLayoutSelf::StaticClass(), SubObject, false, {}},
		{UVessaLayoutSelfAspectRatio::StaticClass(), SubObject, true, {{"AspectRatio", "1.0"}, {"AspectRatioType", "None"}}},
		{UVessaLayoutSelfAuthoredSurface::StaticClass(), SubObject, true, {}},
		{UVessaLayoutSelfSpacer::StaticClass(), SubObject, true, {{"Size", "(X=32.0,Y=32.0)"}}},
		{UVessaLayoutAnimation_CommonTween::StaticClass(), UVessaLayoutAnimation::StaticClass(), true,
			{{"Duration", "0.3"}, {"Ease", "OutCubic"}}},
		{UVessaLayoutAnimation_SlideIn::StaticClass(), UVessaLayoutAnimation::StaticClass(), true,
			{{"Duration", "0.3"}, {"Ease", "OutCubic"}, {"PositionOffset", "(X=100.0,Y=0.0)"}, {"OpacityOffset", "0.0"}, {"SizeOffset", "(X=0.0,Y=0.0)"}}},
		{UVessaRectBlockData::StaticClass(), UVessaUIDataAsTexture::StaticClass(), true, {{"DefaultMaterial", "None"}, {"Texture", "None"}}},
		{UVessaLayerStylePreset::StaticClass(), UDataAsset::StaticClass(), true, {}},
		{UVessaGradientAsset::StaticClass(), UDataAsset::StaticClass(), true,
			{{"Gradient.Type", "Linear"}, {"Gradient.Stops", "()"}, {"Gradient.Angle", "180.0"}, {"Gradient.Center", "(X=0.5,Y=0.5)"},
				{"Gradient.Shape", "Ellipse"}, {"Gradient.Size", "FarthestCorner"}, {"Gradient.Radius", "(X=0.5,Y=0.5)"}, {"Gradient.Spread", "Pad"},
				{"Gradient.Scale", "1.0"}, {"Gradient.Offset", "0.0"}, {"Gradient.Interpolation", "SRGB"}}},
		{UVessaRingSectorRaycast::StaticClass(), UVessaVisualCustomRaycast::StaticClass(), true,
			{{"SweepAngle", "360.0"}, {"InnerRadius", "0.0"}, {"OuterRadius", "0.0"}, {"StartAngle", "0.0"}}},
		{UVessaUIPopupLayer::StaticClass(), UWorldSubsystem::StaticClass(), false, {}},
		{UVessaUIFontData_BaseObject::StaticClass(), Object, false, {{"EmojiData", "None"}, {"PresetMaterials", "()"}}},
		{UVessaUIFontData_FreeTypeRender::StaticClass(), UVessaUIFontData_BaseObject::StaticClass(), false,
			{{"bUseRelativeFilePath", "True"}, {"TextureSizeType", "SIZE_2048x2048"}, {"bPreferColorEmoji", "True"}, {"FontType", "CustomFontFile"},
				{"bUseExternalFileOrEmbedInToUAsset", "False"}, {"bCultureFont", "False"}, {"FontFace", "0"}, {"LineHeightType", "FromFontFace"},
				{"VerticalMetrics", "FreeType"}, {"bHasKerning", "False"}, {"RectPackCellSizeType", "SIZE_256x256"}, {"EngineFont", "None"},
				{"Texture", "None"}, {"Fallbacks", "()"}, {"BoldFont", "None"}, {"ItalicFont", "None"}, {"BoldItalicFont", "None"}}},
		{UVessaUIFontData_Bitmap::StaticClass(), UVessaUIFontData_FreeTypeRender::StaticClass(), true,
			{{"ItalicAngle", "15.0"}, {"BoldRatio", "0.06"}, {"bUseRelativeFilePath", "True"}, {"TextureSizeType", "SIZE_2048x2048"}}},
		{UVessaUIFontEmojiData::StaticClass(), Object, true, {{"AnimationFps", "4.0"}, {"DataMap", "()"}}},
		{UVessaUIDynamicSpriteAtlasManager::StaticClass(), UEngineSubsystem::StaticClass(), false, {{"AtlasMap", "()"}}},
		{UVessaUIDataTexture::StaticClass(), UTexture::StaticClass(), true, {}},
		{UVessaUIDataAsTexture::StaticClass(), UDataAsset::StaticClass(), true, {{"Texture", "None"}}},
		{UVessaUICustomMeshSource::StaticClass(), UVessaUIGeometryHelper::StaticClass(), false, {}},
		{UVessaCustomMeshSource_Cylinder::StaticClass(), UVessaUICustomMeshSource::StaticClass(), true, {{"CylinderArcAngle", "45.0"}}},
		{UVessaUIForAdapter::StaticClass(), Object, true, {{"Owner", "None"}, {"Host", "None"}, {"Template", "None"}, {"Items", "()"}, {"Copies", "()"}}},
		{UVessaUIRichTextCustomStyleData::StaticClass(), Object, true, {{"DataMap", "()"}}},
		{UVessaUIRichTextImageData_BaseObject::StaticClass(), Object, false, {}},
		{UVessaUIRichTextImageData::StaticClass(), UVessaUIRichTextImageData_BaseObject::StaticClass(), true, {{"AnimationFps", "4.0"}, {"ImageMap", "()"}}},
		{UVessaTextUserWidget::StaticClass(), UVessaUserWidget::StaticClass(), true, {}},
		{UVessaUIManagerWorldSubsystem::StaticClass(), UTickableWorldSubsystem::StaticClass(), false, {}},
		{UVessaUIAnimationTicker::StaticClass(), Object, true, {{"Registry", "None"}}},
		{UVessaUIAnimationPlayCallbackProxy::StaticClass(), Object, true, {}},
		{UVessaUIRenderLayerTable::StaticClass(), Object, true, {{"Texture", "None"}}},
		{UVessaCanvasCustomScale::StaticClass(), Object, false, {}},
		{UVessaUISequenceSection::StaticClass(), UMovieSceneSubSection::StaticClass(), true, {}},
		{UVessaUISequenceTrack::StaticClass(), UMovieSceneSubTrack::StaticClass(), true, {}},
		{UVessaDragDropOperation::StaticClass(), Object, true,
			{{"Payload", "None"}, {"Tag", "None"}, {"DragVisualClass", "None"}, {"SourceWidget", "None"}, {"DragVisualOffset", "(X=0.0,Y=0.0)"},
				{"bDropWasHandled", "False"}}},
		{UVessaUIInputServices::StaticClass(), UWorldSubsystem::StaticClass(), false, {}},
		{UVessaScrollBoxInputHandler::StaticClass(), Behaviour, true, {}},
		{UVessaNamedSlot::StaticClass(), Behaviour, true, {{"bAcceptsSeveral", "False"}, {"bIsDefaultSlot", "False"}}},
		{UVessaNamedSlotHost::StaticClass(), Behaviour, true, {{"NamedSlots", "()"}}},
		{UVessaContentWidget::StaticClass(), Behaviour, true, {{"Content", "None"}}},
		{UVessaMeshModifierMirror::StaticClass(), UVessaMeshModifierBase::StaticClass(), true, {{"bMirrorHorizontally", "True"}, {"bMirrorVertically", "False"}}},
		{UVessaDataBinding::StaticClass(), Behaviour, true,
			{{"UpdateMode", "OnAwake"}, {"SourceObject", "None"}, {"TargetObject", "None"}, {"SourceProperty", "None"}, {"TargetProperty", "None"}}},
		{UVessaResponsiveBehaviour::StaticClass(), Behaviour, true, {{"Rules", "()"}, {"ActiveRule", "None"}}},
		{UVessaUIPlayTween::StaticClass(), Object, false,
			{{"LoopType", "Once"}, {"LoopCount", "1"}, {"EaseType", "Linear"}, {"EaseCurve", "None"}, {"Duration", "0.5"}, {"StartDelay", "0.0"},
				{"bAffectByGamePause", "False"}, {"bAffectByTimeDilation", "False"}, {"OnStart.SupportParameterType", "Empty"},
				{"OnUpdateProgress.SupportParameterType", "Float"}, {"OnComplete.SupportParameterType", "Empty"},
				{"OnCycleComplete.SupportParameterType", "Int32"}, {"Tweener", "None"}}},
		{UVessaUIPlayTweenComponent::StaticClass(), Behaviour, true, {{"bPlayOnStart", "True"}, {"PlayTween", "None"}}},
		{UVessaUIPlayTweenSequenceComponent::StaticClass(), Behaviour, true,
			{{"bPlayOnStart", "True"}, {"bPlayNextWhenCycleComplete", "False"}, {"PlayTweenArray", "()"}, {"OnComplete.SupportParameterType", "Empty"}}},
		{UVessaUIPlayTween_Float::StaticClass(), UVessaUIPlayTween::StaticClass(), true,
			{{"From", "0.0"}, {"To", "1.0"}, {"OnUpdateValue.SupportParameterType", "Float"}}},
		{UVessaUIPlayTween_Double::StaticClass(), UVessaUIPlayTween::StaticClass(), true,
			{{"From", "0.0"}, {"To", "1.0"}, {"OnUpdateValue.SupportParameterType", "Double"}}},
		{UVessaUIPlayTween_Int::StaticClass(), UVessaUIPlayTween::StaticClass(), true,
			{{"From", "0"}, {"To", "100"}, {"OnUpdateValue.SupportParameterType", "Int32"}}},
		{UVessaUIPlayTween_Color::StaticClass(), UVessaUIPlayTween::StaticClass(), true,
			{{"From", "(B=255,G=255,R=255,A=255)"}, {"To", "(B=0,G=255,R=0,A=255)"}, {"OnUpdateValue.SupportParameterType", "Color"}}},
		{UVessaUIPlayTween_LinearColor::StaticClass(), UVessaUIPlayTween::StaticClass(), true,
			{{"From", "(R=1.0,G=1.0,B=1.0,A=1.0)"}, {"To", "(R=0.0,G=1.0,B=0.0,A=1.0)"}, {"OnUpdateValue.SupportParameterType", "LinearColor"}}},
		{UVessaUIPlayTween_Vector2::StaticClass(), UVessaUIPlayTween::StaticClass(), true,
			{{"From", "(X=0.0,Y=0.0)"}, {"To", "(X=1.0,Y=1.0)"}, {"OnUpdateValue.SupportParameterType", "Vector2"}}},
		{UVessaUIPlayTween_Vector3::StaticClass(), UVessaUIPlayTween::StaticClass(), true,
			{{"From", "(X=0.0,Y=0.0,Z=0.0)"}, {"To", "(X=1.0,Y=1.0,Z=1.0)"}, {"OnUpdateValue.SupportParameterType", "Vector3"}}},
		{UVessaUIPlayTween_Vector4::StaticClass(), UVessaUIPlayTween::StaticClass(), true,
			{{"From", "(X=0.0,Y=0.0,Z=0.0,W=0.0)"}, {"To", "(X=1.0,Y=1.0,Z=1.0,W=1.0)"}, {"OnUpdateValue.SupportParameterType", "Vector4"}}},
		{UVessaUIPlayTween_Rotator::StaticClass(), UVessaUIPlayTween::StaticClass(), true,
			{{"From", "(Pitch=0.0,Yaw=0.0,Roll=0.0)"}, {"To", "(Pitch=0.0,Yaw=0.0,Roll=90.0)"}, {"OnUpdateValue.SupportParameterType", "Rotator"}}},
		{UVessaUIPlayTween_Quaternion::StaticClass(), UVessaUIPlayTween::StaticClass(), true,
			{{"From", "(X=0.0,Y=0.0,Z=0.0,W=1.0)"}, {"OnUpdateValue.SupportParameterType", "Quaternion"}}},
		{UVessaVisualBatchMeshModifierHelper::StaticClass(), UVessaUIGeometryHelper::StaticClass(), true, {}},
	};
	// The preset's effect set is on while every single effect in it is off.
	for (const auto& Value : kEffectsAllOff) Rows[22].Values.emplace_back(Value[0], Value[1]);
	// The preset's row was written with an empty list, so after the loop it holds just the effect
	// values, in the order of their array.
	return Rows;
}
}

// Walks the table and reads each listed value from the default object and, where the row asks for
// it, from a fresh object too. Reading both catches a value that differs between the two. Apart
// from the guard on row 22 the checks do not stop the test, so one run reports the mismatches of
// the whole table.
TEST(VessaConstructionDefaults, EveryClassStartsWithItsTableValuesInItsDefaultObjectAndNewObjects)
{
	const std::vector<FDefaultsRow> Rows = DefaultsTable();
	// Guards the fixed index used while the table was built. If the rows have shifted, the effect
	// values sit on another class, and stopping here gives one clear failure in place of a long
	// list of missing properties.
	ASSERT_EQ(Rows[22].Class, UVessaLayerStylePreset::StaticClass());
	for (const FDefaultsRow& Row : Rows)
	{
		const std::string ClassName = Row.Class->GetName().ToUTF8();
		// A class counts as a child of itself, so this holds for a row naming its own class as
		// well as for a more distant ancestor.
		EXPECT_TRUE(Row.Class->IsChildOf(Row.ConstructedFirst)) << ClassName;
		// The default object comes first and is always part of the list. Asking for it creates it
		// if it does not exist yet, so the order in which classes are visited does not matter.
		TArray<const UObject*> Objects = {Row.Class->GetDefaultObject()};
		if (Row.bMakeObject)
		{
			// The array holds plain pointers, which do not keep an object alive through a garbage
			// collection. The new object is therefore read at once, within the same turn of the
			// loop.
			Objects.Add(NewObject<UObject>(GetTransientPackage(), Row.Class));
		}
		for (const UObject* Object : Objects)
		{
			EXPECT_NE(Object, nullptr) << ClassName;
			// The expectation above records a failure but goes on, and ExportPath dereferences its
			// object straight away. Skipping here keeps one failed construction from ending the
			// run before the remaining rows are checked.
			if (!Object)
			{
				continue;
			}
			for (const auto& [Path, Expected] : Row.Values)
			{
				// Both sides are compared as UTF-8 text. For UVessaLayoutAnimation_CommonTween the
				// path "Duration" must give "0.3"; if the property were gone, the left side would
				// read "<no property Duration>", which tells a renamed field from a changed
				// default.
				EXPECT_EQ(ExportPath(Object, FString(Path)).ToUTF8(), std::string(Expected)) << ClassName << "." << Path;
			}
		}
	}
}

// Covers starting state that the table does not reach, through accessors and the native events
// themselves. Classes whose rows ask for no object, such as the subsystems, are read from their
// default object here too.
TEST(VessaConstructionDefaults, UnreflectedStartingStateAndNativeEvents)
{
	// The scale box's safe-zone scale starts neutral.
	EXPECT_EQ(NewObject<UVessaLayoutContainerScaleBox>()->GetSafeZoneScale(), 1.f);

	// The data texture's row layout before anything initialises it.
	const UVessaUIDataAsTexture* Data = NewObject<UVessaUIDataAsTexture>();
	// The getters below have to answer before initialisation as well. Their sizes start at one
	// element or more, not zero, so arithmetic that divides by them is defined even at this stage.
	EXPECT_FALSE(Data->IsLayoutInitialized());
	EXPECT_EQ(Data->GetFormat(), EVessaUIDataAsTexturePixelFormat::R8);
	EXPECT_EQ(Data->GetBytesPerElement(), 4);
	// Agrees with the two neighbouring values: one element per row at four bytes each makes four
	// bytes.
	EXPECT_EQ(Data->GetRowSizeInBytes(), 4);
	EXPECT_EQ(Data->GetElementsPerRow(), 1);
	EXPECT_EQ(Data->GetTextureWidth(), 1);
	EXPECT_EQ(Data->GetRowCapacity(), 1);
	// Row 0 is the next to be handed out, and the list of freed rows is empty, so neither source
	// claims that a row has been used before.
	EXPECT_EQ(Data->GetNextUnusedRow(), 0);
	EXPECT_EQ(Data->GetFreeRows().Num(), 0);
	// The rectangle block's data derives from the class above. It is checked separately so that a
	// derived constructor that set up the layout early would be noticed.
	EXPECT_FALSE(NewObject<UVessaRectBlockData>()->IsLayoutInitialized());

	// No tick walk runs, no end-of-frame pass ran, and the first notice runs one.
	const UVessaUIManagerWorldSubsystem* Manager = GetDefault<UVessaUIManagerWorldSubsystem>();
	// An index of -1 lies before the first valid position, 0, so it cannot be mistaken for a walk
	// that has reached its first entry.
	EXPECT_EQ(Manager->GetCurrentTickIndex(), -1);
	// The largest 64-bit value, 18446744073709551615, stands for no frame. Zero would not do,
	// since it could equal a real frame number and make a pass look as if it had already run.
	EXPECT_EQ(Manager->GetLastEndOfFramePassFrame(), ~0ull);
	EXPECT_TRUE(Manager->IsEndOfFramePassForced());

	// Native change events start without listeners.
	UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>();
	// One bound event out of the three is enough to fail this, though the message does not tell
	// which one it was.
	EXPECT_FALSE(Font->OnFontDataChanged.IsBound() || Font->OnGlyphsRasterized.IsBound() || Font->OnFontEffectsChanged.IsBound());
	EXPECT_FALSE(NewObject<UVessaLayerStylePreset>()->OnStyleChanged.IsBound());
	EXPECT_FALSE(NewObject<UVessaGradientAsset>()->OnGradientChangedEvent.IsBound());
	EXPECT_FALSE(NewObject<UVessaUIFontEmojiData>()->OnDataChange.IsBound());
	EXPECT_FALSE(NewObject<UVessaUIRichTextCustomStyleData>()->OnDataChange.IsBound());
	EXPECT_FALSE(NewObject<UVessaUIRichTextImageData>()->OnDataChange.IsBound());
	// The atlas manager is an engine subsystem, so its default object is read and no second
	// instance is made.
	EXPECT_FALSE(GetDefault<UVessaUIDynamicSpriteAtlasManager>()->OnAtlasChanged.IsBound());
}

// Calls the base versions of operations that subclasses replace. Each call is checked for its
// neutral answer, and the log is compared at the end as one list, so the order of the calls here
// is the order of the expected lines. A call added in the middle needs its line at the same place.
TEST(VessaConstructionDefaults, AbstractOperationsReportTheirNamesAndAnswerNeutrally)
{
	// The capture has to exist before the first base call, or the line from that call would be
	// absent from the list compared at the end.
	FOutputDeviceCapture Capture;
	// The default object gives an instance to call without constructing one, which suits a class
	// whose row asks for no new object. It is shared by the whole process, so only calls that
	// leave it unchanged belong here.
	UVessaUIFontData_BaseObject* FontBase = GetMutableDefault<UVessaUIFontData_BaseObject>();
	EXPECT_FALSE(FontBase->InitFont());
	EXPECT_EQ(FontBase->GetFontMaterial(), nullptr);
	EXPECT_EQ(FontBase->GetFontTexture(), nullptr);
	const FVessaUICharData Char = FontBase->GetCharData(65, 12.f, false);
	// Compared with a freshly constructed value as a whole, so no field of the answer may carry
	// leftovers.
	EXPECT_EQ(Char, FVessaUICharData());
	UVessaBaseRaycaster* Raycaster = GetMutableDefault<UVessaBaseRaycaster>();
	FVector Origin, Direction, End;
	float Length = 0.f;
	TArray<FVessaUIHitResult> Hits;
	// The pointer argument is null in the raycaster calls, and the neutral answer is expected all
	// the same.
	EXPECT_FALSE(Raycaster->GenerateRay(nullptr, Origin, Direction, End, Length));
	Raycaster->Raycast(nullptr, Origin, Direction, End, Hits);
	// Raycast returns its result through the array, so an array that is still empty is how finding
	// nothing shows.
	EXPECT_TRUE(Hits.IsEmpty());
	EXPECT_FALSE(Raycaster->ShouldStartDrag(nullptr));
	EXPECT_FALSE(GetDefault<UVessaLayout>()->GetLayoutControlAnchor(nullptr).ControlsAnything());
	UVessaImageSequencePlayer* Player = GetMutableDefault<UVessaImageSequencePlayer>();
	// Gives no result to check. Its only trace is its line in the captured log.
	Player->OnUpdateAnimation(3);
	EXPECT_EQ(Player->GetDuration(), 0.0f);
	// ApplyProgress is the public way in, while the expected line names OnUpdate: the base passes
	// the progress on to the operation that the typed tweens provide.
	GetMutableDefault<UVessaUIPlayTween>()->ApplyProgress(0.5f);
	// The layout-self base answers the same without a word.
	EXPECT_FALSE(GetDefault<UVessaLayoutSelf>()->GetLayoutControlAnchor(nullptr).ControlsAnything());
	// Eleven calls give eleven lines, and a missing, extra or reordered one fails the comparison.
	// The names in brackets are fixed text matched to the character and need not equal the class
	// the call was made on, so renaming a class does not by itself change them.
	EXPECT_EQ(Capture.GetLinesUTF8(), (std::vector<std::string>{
		"LogCore: Error: Pure virtual not implemented (UVessaGUISpriteData_BaseObject::InitFont)",
		"LogCore: Error: Pure virtual not implemented (UVessaUIFontData_BaseObject::GetFontMaterial)",
		"LogCore: Error: Pure virtual not implemented (UVessaUIFontData_BaseObject::GetFontTexture)",
		"LogCore: Error: Pure virtual not implemented (UVessaUIFontData::GetCharData)",
		"LogCore: Error: Pure virtual not implemented (UVessaGUIBaseRaycaster::GenerateRay)",
		"LogCore: Error: Pure virtual not implemented (UVessaGUIBaseRaycaster::Raycast)",
		"LogCore: Error: Pure virtual not implemented (UVessaBaseRaycaster::ShouldStartDrag)",
		"LogCore: Error: Pure virtual not implemented (UVessaLayout::GetLayoutControlAnchor)",
		"LogCore: Error: Pure virtual not implemented (UVessaUIImageSequencePlayer::OnUpdateAnimation)",
		"LogCore: Error: Pure virtual not implemented (UVessaGUIImageSequencePlayer::GetDuration)",
		"LogCore: Error: Pure virtual not implemented (UVessaGUIPlayTween::OnUpdate)",
	}));
}

// Exercises behaviour that the base classes do implement. Several calls go through a pointer to
// the base class or interface, the way other code reaches them, so it is the virtual dispatch that
// is tested.
TEST(VessaConstructionDefaults, BaseOperationsDefinedWithTheClasses)
{
	// A named slot holds one child unless it accepts several.
	UVessaNamedSlot* Slot = NewObject<UVessaNamedSlot>();
	EXPECT_EQ(Slot->GetChildCapacityLimit(), 1);
	// The limit follows the flag at the time of the call, with no refresh in between. The answer
	// changes from 1 to -1, where -1 means no limit.
	Slot->bAcceptsSeveral = true;
	EXPECT_EQ(Slot->GetChildCapacityLimit(), -1);

	// The constrained desired-size query hands over to the plain one: the spacer's size.
	UVessaLayoutSelfSpacer* Spacer = NewObject<UVessaLayoutSelfSpacer>();
	// Chosen to differ from the default of 32 by 32 and to have unequal sides, so that neither an
	// untouched default nor swapped axes could pass.
	Spacer->Size = FVector2D(12, 7);
	// In C++ a function declared in a derived class hides base overloads of the same name. Calling
	// through the base pointer finds the version with two constraints whether or not the spacer
	// declares its own GetDesiredSize.
	UVessaLayout* AsLayout = Spacer;
	EXPECT_EQ(AsLayout->GetDesiredSize(FVessaLayoutConstraint(), FVessaLayoutConstraint()), FVector2D(12, 7));

	// The modifier base changes every stream and runs in the first group; the mirror adds copies.
	const UVessaMeshModifierBase* Modifier = GetDefault<UVessaMeshModifierBase>();
	// The four flags start as false, so a true afterwards can only have been written by the call.
	bool bTriangles = false, bPositions = false, bUVs = false, bColors = false;
	Modifier->GetModifiedChannels(bTriangles, bPositions, bUVs, bColors);
	EXPECT_TRUE(bTriangles && bPositions && bUVs && bColors);
	EXPECT_FALSE(Modifier->IsLateModifier());
	EXPECT_EQ(Modifier->GetModifierOrderGroup(), 0);
	const UVessaMeshModifierBase* Mirror = GetDefault<UVessaMeshModifierMirror>();
	// The expected group is derived from the mirror's own answer: 3 if it runs late, 0 if not. The
	// check therefore holds the two answers together without fixing which kind of modifier the
	// mirror is.
	EXPECT_EQ(Mirror->GetModifierOrderGroup(), Mirror->IsLateModifier() ? 3 : 0);

	// The canvas answers the renderer's view queries from its own state.
	UVessaCanvas* Canvas = NewObject<UVessaCanvas>();
	Canvas->SetScreenSpaceRenderScale(0.5f);
	IVessaCanvasViewProvider* View = Canvas;
	// The first check ties the interface to the canvas's own getter, the second to the number that
	// was set. Without the second, both getters could agree on a wrong value.
	EXPECT_EQ(View->GetViewRenderScale(), Canvas->GetScreenSpaceRenderScale());
	EXPECT_EQ(View->GetViewRenderScale(), 0.5f);

	// The event section's trigger times are its channel's keys.
	UVessaUIAnimEventSection* Section = NewObject<UVessaUIAnimEventSection>();
	// The later key goes in first on purpose. The times must come back as 10 and then 30, which
	// shows that they are ordered by frame and not by insertion.
	Section->EventChannel.AddKey(FFrameNumber(30), TEXT("Hit"));
	Section->EventChannel.AddKey(FFrameNumber(10), TEXT("Start"));
	const TArray<FFrameNumber> Times = Section->GetTriggerTimes();
	// Stops the test on a wrong count, because the next two lines index the array directly.
	ASSERT_EQ(Times.Num(), 2);
	EXPECT_EQ(Times[0], FFrameNumber(10));
	EXPECT_EQ(Times[1], FFrameNumber(30));
}
