/*
 * Lays a rainbow foil over a card by overriding the material of the widget's visual with a dynamic
 * instance, and steers it with a two-axis view. Registering or enabling applies the foil: the
 * gradient is baked into a texture, then the instance is built and given its parameters. Each tick
 * finds a target view from the pointer, the tilt component or a manual value, eases the current
 * view towards it and sends it to the material. Unregistering or disabling takes the override
 * back.
 */
#include "CardEffects/VessaHoloFoil.h"

#include "CardEffects/VessaCardPointer.h"
#include "CardEffects/VessaTiltCard.h"
#include "Core/VessaWidget.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaGUIExtensionsModule.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaSpriteBase.h"
#include "Visuals/VessaTextureBase.h"

#include <cmath>

const TCHAR* const UVessaHoloFoil::RectMaterialPath = TEXT("/VessaGUI/Materials/VessaUI_HoloFoilRect.VessaUI_HoloFoilRect");
const TCHAR* const UVessaHoloFoil::MaterialPath = TEXT("/VessaGUI/Materials/VessaUI_HoloFoil.VessaUI_HoloFoil");

UVessaHoloFoil::UVessaHoloFoil()
{
	// The first and last stops share a colour, because the texture wraps along X and would
	// otherwise show a seam where the rainbow repeats.
	Rainbow.ColorStops = {
		FVessaStyleGradientColorStop(0.0f, 0.5f, FColor(255, 90, 150, 255)),
		FVessaStyleGradientColorStop(0.17f, 0.5f, FColor(255, 200, 80, 255)),
		FVessaStyleGradientColorStop(0.33f, 0.5f, FColor(140, 255, 120, 255)),
		FVessaStyleGradientColorStop(0.5f, 0.5f, FColor(80, 230, 255, 255)),
		FVessaStyleGradientColorStop(0.67f, 0.5f, FColor(110, 120, 255, 255)),
		FVessaStyleGradientColorStop(0.83f, 0.5f, FColor(220, 100, 255, 255)),
		FVessaStyleGradientColorStop(1.0f, 0.5f, FColor(255, 90, 150, 255)),
	};
}

void UVessaHoloFoil::SetEnabled(bool value)
{
	if (bEnabled == value)
	{
		return;
	}
	bEnabled = value;
	// Before registration just the flag is kept; OnRegister reads it and applies the foil then.
	if (IsRegistered())
	{
		if (bEnabled)
		{
			ApplyFoil();
		}
		else
		{
			RemoveFoil();
		}
	}
}

void UVessaHoloFoil::SetIntensity(float value)
{
	Intensity = FMath::Max(value, 0.0f);
	UpdateFoil(0.0f);
}

// The texture is created once, but its texels are rewritten on each call, so a change to Rainbow
// shows only after this has run again.
void UVessaHoloFoil::FillRainbowTexture()
{
	if (!RainbowTexture)
	{
		RainbowTexture = UTexture2D::CreateTransient(RainbowWidth, 1, PF_B8G8R8A8);
		if (!RainbowTexture)
		{
			return;
		}
		RainbowTexture->SRGB = true;
		RainbowTexture->AddressX = TA_Wrap;
		RainbowTexture->AddressY = TA_Clamp;
		RainbowTexture->Filter = TF_Bilinear;
		RainbowTexture->LODGroup = TEXTUREGROUP_UI;
	}
	FColor* Texels = static_cast<FColor*>(RainbowTexture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	if (!Texels)
	{
		return;
	}
	const auto ToByte = [](float C) { return uint8(FMath::RoundToInt32(FMath::Clamp(C, 0.0f, 1.0f) * 255.0f)); };
	// The first texel samples the gradient at 0 and the last at exactly 1, so both end stops are
	// reached.
	for (int32 I = 0; I < RainbowWidth; ++I)
	{
		// Straight to bytes: the gradient's colours are already the sRGB values to show.
		const FLinearColor C = Rainbow.Evaluate(float(I) / float(RainbowWidth - 1));
		Texels[I] = FColor(ToByte(C.R), ToByte(C.G), ToByte(C.B), ToByte(C.A));
	}
	RainbowTexture->GetPlatformData()->Mips[0].BulkData.Unlock();
	RainbowTexture->UpdateResource();
}

void UVessaHoloFoil::ApplyFoil()
{
	UVessaWidget* Widget = GetWidget();
	UVessaVisual* Visual = Widget ? Widget->GetVisual() : nullptr;
	UVessaVisualBatchMesh* Mesh = Cast<UVessaVisualBatchMesh>(Visual);
	const bool bRect = Cast<UVessaRectBlock>(Visual) != nullptr;
	// A visual of another kind gets no foil and keeps the material it has. The rect block is told
	// apart because it takes a material of its own.
	if (!Mesh || !(bRect || Cast<UVessaImage>(Visual) || Cast<UVessaSpriteBase>(Visual) || Cast<UVessaTextureBase>(Visual)))
	{
		return;
	}
	UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, bRect ? RectMaterialPath : MaterialPath);
	if (!Material)
	{
		return;
	}
	FillRainbowTexture();
	FoilMaterial = UMaterialInstanceDynamic::Create(Material, this);
	if (!FoilMaterial)
	{
		return;
	}
	if (FoilMask)
	{
		FoilMaterial->SetTextureParameterValue(VessaGUIExtensions::FoilMaskName, FoilMask);
	}
	FoilMaterial->SetTextureParameterValue(VessaGUIExtensions::FoilRainbowName, RainbowTexture);
	Mesh->SetMaterialOverride(FoilMaterial);
	UpdateFoil(0.0f);
}

void UVessaHoloFoil::RemoveFoil()
{
	UVessaWidget* Widget = GetWidget();
	if (UVessaVisualBatchMesh* Mesh = Cast<UVessaVisualBatchMesh>(Widget ? Widget->GetVisual() : nullptr))
	{
		// Only what this component put there is taken back.
		if (FoilMaterial && Mesh->GetMaterialOverride() == FoilMaterial)
		{
			Mesh->SetMaterialOverride(nullptr);
		}
	}
	// Dropped even when the override was not ours, so that UpdateFoil stops sending parameters.
	FoilMaterial = nullptr;
}

FVector2D UVessaHoloFoil::FindTargetView() const
{
	const UVessaWidget* Widget = GetWidget();
	switch (ViewSource)
	{
	case EVessaHoloFoilView::Manual:
		return ManualView;
	case EVessaHoloFoilView::Tilt:
	{
		const UVessaTiltCard* Tilt = Widget ? Widget->GetComponent<UVessaTiltCard>() : nullptr;
		return Tilt ? Tilt->GetTilt() : FVector2D::ZeroVector;
	}
	default:
	{
		FVector Local;
		if (!Widget || !VessaCardPointer::GetPointerLocalPosition(Widget, UserIndex, PointerId, Local))
		{
			return FVector2D::ZeroVector;
		}
		const FVector2D Centre = Widget->GetLocalSpaceCenter();
		// The view is 0 at the centre and 1 at the edge, and may run on to 1.5 outside. On a
		// widget 200 wide, 50 from the centre gives 0.5 and 170 gives 1.7, cut to 1.5. The floor
		// of 1 keeps a widget without size from dividing by zero.
		return FVector2D(FMath::Clamp((Local.Y - Centre.X) / FMath::Max(double(Widget->GetWidth()) * 0.5, 1.0), -1.5, 1.5),
			FMath::Clamp((Local.Z - Centre.Y) / FMath::Max(double(Widget->GetHeight()) * 0.5, 1.0), -1.5, 1.5));
	}
	}
}

void UVessaHoloFoil::UpdateFoil(float DeltaTime)
{
	// Off a widget there is nothing the view belongs to; it waits where it was.
	if (!GetWidget()) return;
	const FVector2D Target = FindTargetView();
	// A zero delta, as SetIntensity and ApplyFoil pass, jumps straight to the target.
	if (DeltaTime > 0.0f && ViewSharpness > 0.0f && ViewSource != EVessaHoloFoilView::Manual)
	{
		// The share covered depends on the time passed, not on the frame count: a sharpness of 10
		// over 0.1 s covers 1 - e^-1, about 63% of the gap, in one step or in several, as long as
		// the target stands still.
		CurrentView += (Target - CurrentView) * (1.0 - std::exp(-double(ViewSharpness) * double(DeltaTime)));
	}
	else
	{
		CurrentView = Target;
	}
	if (FoilMaterial)
	{
		FoilMaterial->SetVectorParameterValue(VessaGUIExtensions::FoilViewName, FLinearColor(float(CurrentView.X), float(CurrentView.Y), Intensity, SparkleIntensity));
		// BandAngle goes out multiplied by pi / 180, so 90 is sent as about 1.571.
		FoilMaterial->SetVectorParameterValue(VessaGUIExtensions::FoilPatternName,
			FLinearColor(BandFrequency, BandAngle * 0.017453292f, SparkleCells, SparkleDensity));
	}
}

void UVessaHoloFoil::OnRegister()
{
	Super::OnRegister();
	if (bEnabled)
	{
		ApplyFoil();
	}
}

void UVessaHoloFoil::OnUnregister()
{
	// RemoveFoil has to reach the widget, so it runs before the base class unregisters.
	RemoveFoil();
	Super::OnUnregister();
}

void UVessaHoloFoil::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	UpdateFoil(DeltaTime);
}
