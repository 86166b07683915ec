#pragma once
// The engine's axis names, used to pick a matrix axis.
namespace EAxis
{
enum Type
{
	None,
	X,
	Y,
	Z,
};
}
