/*
 * Turns parsed scene and prefab JSON into live objects of a Runtime, and checks a whole content
 * folder the same way. Each file is built in two passes that share one Build: the first makes the
 * object tree and its components and records objects by path, the second loads component fields,
 * which may refer to objects anywhere in the file. A prefab use copies a loaded template and then
 * lays the use's own keys, overrides, components and children over it. Problems are added to a
 * LoadErrors list and the build goes on where it can, so one pass reports many; success means that
 * the list did not grow.
 */
#include "engine/runtime/scene_loader.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/data/asset_store.h"
#include "engine/data/content_files.h"
#include "engine/data/type_info.h"
#include "engine/runtime/runtime.h"
#include "engine/trace/trace.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

void SceneLoader::SetAuthoredActive(GameObject& obj, bool active) {
    // The object's hooks have not run yet (they are held back or it has no components), so
    // nothing else can write to the trace while it is switched off.
    TraceSink* trace = TraceSink::Current();
    // With no current sink, trace code that asks for one finds null, so the flag read from the
    // file is not recorded as a change made during play. The old sink must be put back on every
    // path out of here.
    TraceSink::SetCurrent(nullptr);
    obj.SetActive(active);
    TraceSink::SetCurrent(trace);
}

namespace {

// One file being made: its objects by path, and the component fields to load once every
// object of the file exists (references may point forward).
struct Build {
    // The context holds pointers to this Build's own object map and a callback that captures this,
    // and it refers to the caller's error list. The runtime and that list must outlive the Build.
    Build(Runtime& runtime, const std::string& file, LoadErrors& errors) : rt(runtime) {
        ctx.file = file;
        ctx.objects = &objects;
        ctx.assets = &rt.Assets();
        ctx.loadPrefab = [this](const std::string& relPath, LoadErrors& errs, const std::string& where) {
            return rt.LoadPrefab(relPath, errs, where);
        };
        ctx.errors = &errors;
    }
    // A copy's context would still point at the first Build's objects and callback, so copying is
    // ruled out.
    Build(const Build&) = delete;
    Runtime& rt;
    LoadContext ctx;
    // Keys are full paths within the file, such as "Room/Door/Hinge". Entries go in with emplace,
    // so when a path comes twice the first object keeps it.
    std::unordered_map<std::string, GameObject*> objects;
    // The json pointer refers into the caller's parsed document, not to a copy. That document must
    // stay alive and unchanged until FinishFields has run.
    struct PendingFields {
        Component* component;
        const Json* json;
        std::string where;
    };
    // Loaded in the order queued, so when two overrides set the same field of one component, the
    // later one wins.
    std::vector<PendingFields> fields;
    LoadErrors& errors() { return *ctx.errors; }
};

const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                   "components", "children", "prefab", "overrides"};

bool IsObjectKey(const std::string& k) {
    for (const char* o : kObjectKeys)
        if (k == o) return true;
    return false;
}

// Makes the copied objects of a prefab reachable by references in the using file. A template
// "Door" with a child "Hinge", used under "Room", adds "Room/Door" and "Room/Door/Hinge".
void RegisterSubtreePaths(Build& b, GameObject& o, const std::string& path) {
    b.objects.emplace(path, &o);
    for (Transform* c : o.transform().Children()) RegisterSubtreePaths(b, c->gameObject(), path + "/" + c->gameObject().Name());
}

// Shared by plain objects and prefab uses. A key that is absent changes nothing, which is how a
// prefab use keeps the template's tag, layer and transform; a value of the wrong kind is reported
// and the old one stays.
void ApplyTransformKeys(Build& b, const Json& j, GameObject& o, const std::string& where) {
    if (auto it = j.find("tag"); it != j.end()) {
        if (it->is_string()) {
            o.SetTag(it->get<std::string>());
        } else {
            b.ctx.Error(where + ".tag", "expected a string, got " + JsonTypeName(*it));
        }
    }
    if (auto it = j.find("layer"); it != j.end()) {
        // The type test comes first because get<int> throws on a string or list. A number written
        // as 3.0 is parsed as a float and is rejected too.
        if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32) {
            o.SetLayer(it->get<int>());
        } else {
            b.ctx.Error(where + ".layer", "expected a layer number from 0 to 31");
        }
    }
    float v[3];
    // The buffer is uninitialised and shared by the three keys, so a setter may read it only after
    // LoadFloatArray has returned true for its own key.
    if (auto it = j.find("position"); it != j.end() && LoadFloatArray(*it, v, 3, b.ctx, where + ".position"))
        o.transform().SetLocalPosition(Vec3(v[0], v[1], v[2]));
    if (auto it = j.find("rotation"); it != j.end() && LoadFloatArray(*it, v, 3, b.ctx, where + ".rotation"))
        o.transform().SetLocalEulerAngles(Vec3(v[0], v[1], v[2]));
    if (auto it = j.find("scale"); it != j.end() && LoadFloatArray(*it, v, 3, b.ctx, where + ".scale"))
        o.transform().SetLocalScale(Vec3(v[0], v[1], v[2]));
}

GameObject* MakeObject(Build& b, const Json& j, Transform* parent, Scene& scene, const std::string& pathPrefix,
                       const std::string& where);

// A child that cannot be made is skipped after its error and its siblings are still built. The
// parent's path becomes the prefix of each child's path.
void MakeChildren(Build& b, const Json& j, GameObject& o, Scene& scene, const std::string& path,
                  const std::string& where) {
    auto it = j.find("children");
    if (it == j.end()) return;
    if (!it->is_array()) return b.ctx.Error(where + ".children", "expected a list of objects");
    for (size_t i = 0; i < it->size(); ++i)
        MakeObject(b, (*it)[i], &o.transform(), scene, path, where + ".children[" + std::to_string(i) + "]");
}

// Adds the components now but only queues their fields, since a field may name an object that
// comes later in the file. A rejected entry still counts in the index, so error places match the
// file's list.
void MakeComponents(Build& b, const Json& j, GameObject& o, const std::string& where) {
    auto it = j.find("components");
    if (it == j.end()) return;
    if (!it->is_array()) return b.ctx.Error(where + ".components", "expected a list of components");
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& cj = (*it)[i];
        const std::string cw = where + ".components[" + std::to_string(i) + "]";
        if (!cj.is_object()) {
            b.ctx.Error(cw, "expected a component object {\"type\": ...}");
            continue;
        }
        auto t = cj.find("type");
        if (t == cj.end() || !t->is_string()) {
            b.ctx.Error(cw + ".type", "a component needs its \"type\"");
            continue;
        }
        const TypeInfo* type = TypeRegistry::Find(t->get<std::string>());
        // The registry also holds types that are not components; their names are refused here like
        // unknown ones.
        if (!type || type->kind != TypeKind::Component) {
            b.ctx.Error(cw + ".type", "unknown component type \"" + t->get<std::string>() + "\"");
            continue;
        }
        Component* c = AddComponentOfType(o, *type);
        b.fields.push_back({c, &cj, cw});
    }
}

// Serves both a component's own entry and an override of a prefab's component. It walks the keys
// present in the JSON, so a field not named keeps its default or the value copied from the
// template.
void LoadComponentFields(Build& b, Component& c, const Json& cj, const std::string& where) {
    const TypeInfo& type = *c.Type();
    // Field loaders write relative to this address, which the type works out from the Component
    // pointer; the base pointer must not be passed in its place.
    void* addr = type.componentAddress(&c);
    for (auto it = cj.begin(); it != cj.end(); ++it) {
        const std::string& k = it.key();
        if (k == "type") continue;
        if (k == "enabled") {
            if (it->is_boolean()) {
                // nlohmann::json keeps object keys sorted, not in file order, so this can take
                // effect before fields whose names sort after "enabled".
                c.SetEnabled(it->get<bool>());
            } else {
                b.ctx.Error(where + ".enabled", "expected true or false, got " + JsonTypeName(*it));
            }
            continue;
        }
        if (k == "object") continue;  // the target of an override
        const FieldInfo* f = type.FindField(k);
        if (!f) {
            b.ctx.Error(where + "." + k, "unknown field \"" + k + "\" of " + type.name);
            continue;
        }
        f->load(addr, *it, b.ctx, where + "." + k);
    }
    // Runs once for each queued entry, also after field errors. A component with two overrides is
    // therefore checked twice, the first time before the second override is loaded.
    if (type.checkLoaded) type.checkLoaded(c, b.ctx, where);
}

// The order matters: the copy is placed, named and registered, then overrides are matched, and
// only then are the use's extra components and children added.
GameObject* MakePrefabUse(Build& b, const Json& j, Transform* parent, Scene& scene, const std::string& path,
                          const std::string& where) {
    const Json& p = j["prefab"];
    if (!p.is_string()) {
        b.ctx.Error(where + ".prefab", "expected the prefab's content path");
        return nullptr;
    }
    GameObject* prefab = b.rt.LoadPrefab(p.get<std::string>(), b.errors(), b.ctx.file + ":" + where + ".prefab");
    if (!prefab) return nullptr;
    GameObject* o = b.rt.Instantiate(*prefab);
    if (!o) return nullptr;
    // Instantiate puts the copy at the root of the active scene; move it where it belongs.
    if (parent) {
        o->transform().SetParent(parent, Reparent::KeepLocal);
    } else if (o->GetScene() != &scene) {
        // Only a root is moved this way, as MoveToScene works on root objects.
        b.rt.MoveToScene(o, &scene);
    }
    if (auto it = j.find("name"); it != j.end() && it->is_string()) o->SetName(it->get<std::string>());
    if (auto it = j.find("active"); it != j.end()) {
        if (it->is_boolean()) {
            SceneLoader::SetAuthoredActive(*o, it->get<bool>());
        } else {
            b.ctx.Error(where + ".active", "expected true or false");
        }
    }
    ApplyTransformKeys(b, j, *o, where);
    // Taken after the rename, so references use the name given at the use: template "Door" renamed
    // "Gate" under "Room" is "Room/Gate". Without a "name" key the copy's own name counts.
    const std::string myPath = path.empty() ? o->Name() : path + "/" + o->Name();
    RegisterSubtreePaths(b, *o, myPath);
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!it->is_array()) {
            b.ctx.Error(where + ".overrides", "expected a list of overrides");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& ov = (*it)[i];
                const std::string ow = where + ".overrides[" + std::to_string(i) + "]";
                if (!ov.is_object() || !ov.contains("type") || !ov["type"].is_string()) {
                    b.ctx.Error(ow, "an override is {\"object\": path in the prefab, \"type\": component, fields...}");
                    continue;
                }
                GameObject* target = o;
                // The path starts below the copy's root, so it is "Hinge" and not "Door/Hinge".
                // With the key absent or empty, the override applies to the root itself.
                if (auto ob = ov.find("object"); ob != ov.end() && ob->is_string() && !ob->get<std::string>().empty()) {
                    Transform* t = o->transform().Find(ob->get<std::string>());
                    if (!t) {
                        b.ctx.Error(ow + ".object", "no object \"" + ob->get<std::string>() + "\" in the prefab");
                        continue;
                    }
                    target = &t->gameObject();
                }
                Component* found = nullptr;
                // The first of that type, as references to a component find it.
                for (auto& c : target->Components())
                    if (!found && c->Type() && c->Type()->name == ov["type"].get<std::string>()) found = c.get();
                if (!found) {
                    b.ctx.Error(ow + ".type", "no component \"" + ov["type"].get<std::string>() + "\" on that object");
                    continue;
                }
                b.fields.push_back({found, &ov, ow});
            }
        }
    }
    // Added after the overrides were matched, so an override reaches only components that came
    // with the prefab, not those added by this use.
    MakeComponents(b, j, *o, where);
    MakeChildren(b, j, *o, scene, myPath, where);
    return o;
}

GameObject* MakeObject(Build& b, const Json& j, Transform* parent, Scene& scene, const std::string& pathPrefix,
                       const std::string& where) {
    if (!j.is_object()) {
        b.ctx.Error(where, "expected an object {\"name\": ...}");
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!IsObjectKey(it.key())) b.ctx.Error(where + "." + it.key(), "unknown key \"" + it.key() + "\"");
    // Branches off before the name check, because a prefab use may leave out its name and take the
    // template's.
    if (j.contains("prefab")) return MakePrefabUse(b, j, parent, scene, pathPrefix, where);
    if (j.contains("overrides")) b.ctx.Error(where + ".overrides", "overrides belong to a prefab use");

    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
        b.ctx.Error(where + ".name", "an object needs a name");
        return nullptr;
    }
    const std::string name = nameIt->get<std::string>();
    if (name.find('/') != std::string::npos) b.ctx.Error(where + ".name", "an object name cannot hold '/'");
    const std::string path = pathPrefix.empty() ? name : pathPrefix + "/" + name;
    // The object is still built so that errors inside it are found as well, but the recorded error
    // makes the whole load fail.
    if (b.objects.count(path)) b.ctx.Error(where + ".name", "another object of this file has the path \"" + path + "\"");

    GameObject* o = b.rt.CreateObject(name, &scene);
    if (auto it = j.find("active"); it != j.end()) {
        if (it->is_boolean()) {
            SceneLoader::SetAuthoredActive(*o, it->get<bool>());
        } else {
            b.ctx.Error(where + ".active", "expected true or false, got " + JsonTypeName(*it));
        }
    }
    if (parent) o->transform().SetParent(parent, Reparent::KeepLocal);
    ApplyTransformKeys(b, j, *o, where);
    // Registered before its children are made, so that a later object with the same path is
    // noticed.
    b.objects.emplace(path, o);
    MakeComponents(b, j, *o, where);
    MakeChildren(b, j, *o, scene, path, where);
    return o;
}

// Call once, after the whole tree exists; earlier, a reference to an object further down the file
// would not be found.
void FinishFields(Build& b) {
    for (auto& pf : b.fields) LoadComponentFields(b, *pf.component, *pf.json, pf.where);
}

}  // namespace

bool SceneLoader::Instantiate(Runtime& rt, const Json& scene, const std::string& relPath, Scene& target,
                              LoadErrors& errors) {
    // The list may already hold errors of other files, so success is judged by growth: 3 before
    // and 3 after is a success, 3 and 4 a failure. On failure the objects already made stay in the
    // target scene for the caller to deal with.
    const size_t before = errors.Count();
    Build b(rt, relPath, errors);
    if (!scene.is_object()) {
        errors.Add(relPath, "$", "a scene file is an object {\"objects\": [...]}");
        return false;
    }
    for (auto it = scene.begin(); it != scene.end(); ++it)
        if (it.key() != "name" && it.key() != "objects")
            errors.Add(relPath, "$." + it.key(), "unknown key \"" + it.key() + "\"");
    auto objs = scene.find("objects");
    if (objs == scene.end() || !objs->is_array()) {
        errors.Add(relPath, "$.objects", "a scene needs its list of objects");
        return false;
    }
    // The place string grows with the nesting, giving errors such as
    // "$.objects[2].children[0].components[1].speed".
    for (size_t i = 0; i < objs->size(); ++i)
        MakeObject(b, (*objs)[i], nullptr, target, "", "$.objects[" + std::to_string(i) + "]");
    FinishFields(b);
    return errors.Count() == before;
}

// The file is itself one object, so its place is "$" and it may in turn use another prefab.
// Returns null if any error was added, even when the root object was made.
GameObject* SceneLoader::InstantiatePrefabFile(Runtime& rt, const Json& prefab, const std::string& relPath,
                                               Scene& target, LoadErrors& errors) {
    const size_t before = errors.Count();
    Build b(rt, relPath, errors);
    GameObject* o = MakeObject(b, prefab, nullptr, target, "", "$");
    FinishFields(b);
    if (errors.Count() != before) {
        // A broken prefab leaves nothing behind in the scene of templates.
        if (o) rt.Destroy(o);
        return nullptr;
    }
    return o;
}

LoadErrors SceneLoader::ValidateContent(const std::string& contentDir) {
    LoadErrors errors;
    RuntimeConfig cfg;
    cfg.contentDir = contentDir;
    // This runtime never gets a Frame call. Making it sets Runtime::Current() to it, and its end
    // leaves null there.
    Runtime rt(cfg);
    std::vector<std::string> buildErrors;
    if (!rt.LoadBuildList(&buildErrors)) {
        errors.list = buildErrors;
        return errors;
    }
    // A scene listed more than once is the same file: it is checked once.
    std::set<std::string> seen;
    for (size_t i = 0; i < rt.BuildList().size(); ++i) {
        const std::string& rel = rt.BuildList()[i];
        if (!seen.insert(rel).second) continue;
        auto parsed = ContentFiles::ParseFile(contentDir, rel, errors);
        if (!parsed) continue;
        rt.ValidateScene(*parsed, rel, errors);
    }
    // Prefabs and data assets that no scene uses are checked too.
    std::error_code ec;
    for (const char* folder : {"prefabs", "data"}) {
        const fs::path dir = fs::path(contentDir) / folder;
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<std::string> files;
        // Every step with an error code: a link that loops or a folder that cannot be read is a
        // problem of that file, not an exception that ends the check.
        fs::recursive_directory_iterator it(dir, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".json") continue;
            // Forward slashes on every platform, relative to the content folder, as in
            // "prefabs/doors/door.json".
            const std::string rel = (fs::path(folder) / it->path().lexically_relative(dir)).generic_string();
            // Separate from ec, which ends the walk when set: one unreadable file is reported and
            // the rest are still visited.
            std::error_code fe;
            const bool regular = it->is_regular_file(fe);
            if (fe) {
                errors.Add(rel, "$", "cannot read the file: " + fe.message());
            } else if (regular) {
                files.push_back(rel);
            }
        }
        if (ec) errors.Add(std::string(folder) + "/", "$", "cannot read the folder: " + ec.message());
        ec.clear();
        // Directory iteration has no fixed order; sorting makes the files load in the same order
        // on every machine.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            if (std::string(folder) == "prefabs") {
                rt.LoadPrefab(f, errors, f);
            } else {
                rt.Assets().Load(f, errors, f);
            }
        }
    }
    // A broken prefab or data asset is read again at each place that uses it, so the same
    // problem can come several times: each is listed once.
    std::sort(errors.list.begin(), errors.list.end());
    // std::unique drops only neighbouring duplicates, so it depends on the sort above. The result
    // is in text order, not in the order of checking.
    errors.list.erase(std::unique(errors.list.begin(), errors.list.end()), errors.list.end());
    return errors;
}

}  // namespace engine
