"""Runs inside Blender (blender -b --factory-startup -P blender_scene.py --
...). Two jobs, one per run:

  export OUT_DIR
      builds the test scene, a small grid deformed by a Wave modifier over
      frames FIRST..LAST, and writes into OUT_DIR: the OBJ sequence of
      Blender's exporter (Wave1.obj ...), Blender's own PC2 and MDD exports
      of the same frames (wave.pc2, wave.mdd) and positions.json, the
      evaluated positions of every frame.

  play PLAN.json RESULT.json
      for each entry of the plan, builds the same grid without its wave,
      reads the cache file the entry names through a Mesh Cache modifier
      with the entry's settings and writes the evaluated positions of each
      frame the entry asks for; or, for an entry of format "OBJ", imports
      the OBJ file with Blender's default importer and writes its counts and
      whether its faces came in smooth.

Positions are written as Blender holds them: object space, Z up, 32-bit
floats widened to doubles exactly.
"""
import json
import os
import sys

import bpy

FIRST, LAST = 1, 9
FPS = 24


def arguments():
    return sys.argv[sys.argv.index("--") + 1:]


def build_grid(with_wave):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.render.fps_base = 1.0
    scene.frame_start, scene.frame_end = FIRST, LAST
    # 5 x 4 points: small, and not square, so that a swapped axis or
    # vertex order cannot pass.
    bpy.ops.mesh.primitive_grid_add(x_subdivisions=5, y_subdivisions=4, size=2.0)
    grid = bpy.context.active_object
    grid.name = "Wave"
    grid.data.name = "Wave"
    # A point no face uses, which caches keep and importers may drop.
    grid.data.vertices.add(1)
    grid.data.vertices[-1].co = (0.3, 1.4, 0.2)
    grid.data.update()
    if with_wave:
        wave = grid.modifiers.new("wave", "WAVE")
        wave.height = 0.37
        wave.width = 0.9
        wave.speed = 0.13
        wave.narrowness = 1.3
    return scene, grid


def evaluated_positions(scene, grid, frame):
    scene.frame_set(frame)
    depsgraph = bpy.context.evaluated_depsgraph_get()
    mesh = grid.evaluated_get(depsgraph).to_mesh()
    points = [list(v.co) for v in mesh.vertices]
    grid.evaluated_get(depsgraph).to_mesh_clear()
    return points


def export(out_dir):
    scene, grid = build_grid(with_wave=True)
    bpy.ops.wm.obj_export(filepath=os.path.join(out_dir, "Wave.obj"), export_animation=True, start_frame=FIRST,
                          end_frame=LAST, export_materials=False, export_normals=False, export_uv=True)
    for module in ("io_export_pc2", "io_shape_mdd"):
        bpy.ops.preferences.addon_enable(module=module)
    grid.select_set(True)
    bpy.context.view_layer.objects.active = grid
    # Unturned: the exporter's own turn to Y up multiplies by a float
    # cos(90 degrees), 4.4e-8 rather than 0, which moves coordinates by more
    # than PC2's floats do and is none of mcf's doing.
    bpy.ops.export_shape.pc2(filepath=os.path.join(out_dir, "wave.pc2"), range_start=FIRST, range_end=LAST,
                             rot_x90=False)
    bpy.ops.export_shape.mdd(filepath=os.path.join(out_dir, "wave.mdd"), frame_start=FIRST, frame_end=LAST, fps=FPS)
    frames = {str(frame): evaluated_positions(scene, grid, frame) for frame in range(FIRST, LAST + 1)}
    polygons = [list(polygon.vertices) for polygon in grid.data.polygons]
    with open(os.path.join(out_dir, "positions.json"), "w") as f:
        json.dump({"polygons": polygons, "frames": frames}, f)


def play(plan_path, result_path):
    with open(plan_path) as f:
        plan = json.load(f)
    results = []
    for entry in plan:
        if entry["format"] == "OBJ":
            bpy.ops.wm.read_factory_settings(use_empty=True)
            bpy.ops.wm.obj_import(filepath=entry["file"])
            mesh = bpy.context.selected_objects[0].data
            results.append({"name": entry["name"], "points": len(mesh.vertices), "faces": len(mesh.polygons),
                             "smooth": all(polygon.use_smooth for polygon in mesh.polygons)})
            continue
        scene, grid = build_grid(with_wave=False)
        cache = grid.modifiers.new("cache", "MESH_CACHE")
        cache.cache_format = entry["format"]
        cache.filepath = entry["file"]
        for setting in ("frame_start", "frame_scale", "forward_axis", "up_axis", "time_mode"):
            if setting in entry:
                setattr(cache, setting, entry[setting])
        frames = {str(frame): evaluated_positions(scene, grid, frame) for frame in entry["frames"]}
        results.append({"name": entry["name"], "frames": frames})
    with open(result_path, "w") as f:
        json.dump(results, f)


def main():
    args = arguments()
    if args[:1] == ["export"] and len(args) == 2:
        export(args[1])
    elif args[:1] == ["play"] and len(args) == 3:
        play(args[1], args[2])
    else:
        raise SystemExit("usage: blender_scene.py -- export OUT_DIR | play PLAN.json RESULT.json")


main()
