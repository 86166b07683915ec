#pragma once
#include "CoreTypes.h"
#include "RHIResources.h"
#include "RHIShadingDraw.h"

namespace VessaUIShaderMemo
{
// What a shader made of one data row, kept by the shading thread for the rest of its draw:
// neighbouring pixels mostly belong to the same element and read the same rows, and a draw's
// data stays as it is while it is shaded. Keyed by the texture, the row and one more number the
// caller picks; outside a draw nothing says when the data changes, so nothing is kept there.
template <typename TValue>
struct TDrawRowMemo
{
	const FRHITexture* Texture = nullptr;
	int32 Row = 0;
	int32 Key = 0;
	uint64 Draw = 0;
	TValue Value = TValue();

	// True when Value is what was made for this key in this draw; otherwise the key is taken and
	// the caller must fill Value before it is read again.
	bool Holds(const FRHITexture* InTexture, int32 InRow, int32 InKey = 0)
	{
		const uint64 Now = RHIShader::GetShadingDrawId();
		if (Now != 0 && Draw == Now && Texture == InTexture && Row == InRow && Key == InKey) return true;
		Texture = InTexture;
		Row = InRow;
		Key = InKey;
		Draw = Now;
		return false;
	}
};

} // namespace VessaUIShaderMemo
