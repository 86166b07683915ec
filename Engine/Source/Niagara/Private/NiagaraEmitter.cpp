/*
 * Tells which attributes an emitter's particles carry, so that a binding can be checked without
 * running the simulation. The names and kinds must stay in step with those written by
 * FNiagaraSystemInstance::Publish.
 */
#include "NiagaraEmitter.h"
// Every renderer class registers itself when a source of this library includes it: assets name
// them by path before any caller has.
#include "NiagaraMeshRendererProperties.h"
#include "NiagaraRibbonRendererProperties.h"
#include "NiagaraSpriteRendererProperties.h"

bool UNiagaraEmitter::WritesParticleAttribute(const FNiagaraVariableBase& Attribute) const
{
	const FName Name = Attribute.GetName();
	// An omitted attribute counts as absent whatever its kind.
	if (Name.IsNone() || OmitAttributes.Contains(Name)) return false;
	const ENiagaraTypeKind Kind = Attribute.GetType().Kind;
	// Name and kind must both match: "Color" asked for as a Vec4 is refused.
	auto Is = [&](const TCHAR* N, ENiagaraTypeKind K) { return Name == FName(N) && Kind == K; };
	if (Is(TEXT("Position"), ENiagaraTypeKind::Position) || Is(TEXT("Velocity"), ENiagaraTypeKind::Vec3) || Is(TEXT("Color"), ENiagaraTypeKind::Color) ||
		Is(TEXT("SpriteSize"), ENiagaraTypeKind::Vec2) || Is(TEXT("DynamicMaterialParameter"), ENiagaraTypeKind::Vec4) || Is(TEXT("UniqueID"), ENiagaraTypeKind::Int32))
		return true;
	for (const TCHAR* N : {TEXT("SpriteRotation"), TEXT("SubImageIndex"), TEXT("NormalizedAge"), TEXT("RibbonWidth"), TEXT("RibbonLinkOrder")})
		if (Is(N, ENiagaraTypeKind::Float)) return true;
	if (bFixedRows && Is(TEXT("SortKey"), ENiagaraTypeKind::Float)) return true;
	// RibbonID exists as an integer or as an ID according to the mode, never as both; without a
	// ribbon mode it is absent.
	if (RibbonIdMode == ENiagaraRibbonIdMode::Int32) return Is(TEXT("RibbonID"), ENiagaraTypeKind::Int32);
	if (RibbonIdMode == ENiagaraRibbonIdMode::ParticleID) return Is(TEXT("RibbonID"), ENiagaraTypeKind::ID);
	return false;
}
