#pragma once
// Registry names of the core classes of document objects. A new document
// needs the camera and history classes to be registered.

namespace voDMD::classNames {

inline constexpr const char* blinnMaterial = "krvn.vo.dmd.blinnMaterialClass";
inline constexpr const char* image = "krvn.vo.dmd.imageClass";
inline constexpr const char* layeredMaterial = "krvn.vo.dmd.layeredMaterialClass";
inline constexpr const char* planarProjMaterial = "krvn.vo.dmd.planarProjMaterialClass";
inline constexpr const char* camera = "krvn.vo.dmd.cameraClass";
inline constexpr const char* history = "krvn.vo.dmd.historyClass";
inline constexpr const char* mesh = "krvn.vo.dmd.meshClass";

}  // namespace voDMD::classNames
