# CI's build from scratch (-DQARVO_CI_BUILD=ON): the same sources at the same optimisation as the
# shipped build, made in less time. Every target compiles its files in batches as one translation
# unit each, so the Qt and test headers' templates are compiled once per batch rather than once per
# file; no debug information; mold links when it is installed. Off for everyday work: an edit to one
# file would recompile its whole batch.
option(QARVO_CI_BUILD "Unity batches, no debug information and mold, for CI's build from scratch" OFF)
if(QARVO_CI_BUILD)
  # Defaults for every target, so a new folder's files join their library's batches by themselves.
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -DNDEBUG")
  find_program(QARVO_MOLD mold)
  if(QARVO_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()
