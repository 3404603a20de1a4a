#pragma once
// winapi::FileRegistryStore: the registry of LinuxSystem, one file per
// predefined root: the current user's under the user's directory, every
// other root under the machine's directory. A root's file is read the first
// time the root is reached and rewritten whole (through a temporary file and
// a rename) after each change; a root may be written only where the process
// may write its file, so "may write the local-machine root" is what a
// Windows administrator test asks. The folders and files go through the
// trusted-path rule (trusted_path.h): a store another user could change is
// neither read nor written (refusal() says why); the folders are made with
// mode 0755 (the user's: 0700) and a root is written as a new, uniquely
// named file (0644; the user's: 0600) renamed over the old one. The local-machine root always holds the
// key SOFTWARE, as on Windows (kept in memory until something is written).
// Changes made by other processes after a root was read are not seen.
//
// File format, one section per key, every name hex-encoded as UTF-16LE code
// units so that any name survives:
//   [<hex component>\<hex component>]      ("[]" is the root itself)
//   <hex value name>=<type>:<hex data>
// Lines that do not parse are skipped, so a damaged file loses only them.

#include "platform/winapi/registry_store.h"

#include <map>
#include <string>

namespace winapi {

class FileRegistryStore : public RegistryStore {
public:
  // Keeps the current user's root in `userDirectory` and the others in
  // `machineDirectory`; neither needs to exist yet.
  FileRegistryStore(std::string userDirectory, std::string machineDirectory);

  // The file that holds `root`.
  std::string rootFile(reg::Key root) const;

  // The tree as stored in a file's text, and back; parsing never fails.
  static std::string formatTree(const Node& tree);
  static Node parseTree(const std::string& text);

protected:
  void loadRoot(reg::Key root, Node& tree) override;
  bool mayWrite(reg::Key root) const override;
  bool storeRoot(reg::Key root, const Node& tree) override;

public:
  TrustRefusal refusal(reg::Key root) const override;

private:
  // The folder of `root`'s file, made when missing; refused (and recorded)
  // when it fails the rule.
  TrustedEntry openFolder(reg::Key root) const;
  void record(reg::Key root, const TrustRefusal& refusal) const;

  std::string userDirectory_;
  std::string machineDirectory_;
  mutable std::map<reg::Key, TrustRefusal> refusals_;
};

}  // namespace winapi
