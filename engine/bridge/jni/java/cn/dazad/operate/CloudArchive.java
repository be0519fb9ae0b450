package cn.dazad.operate;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import qp.standin.Screens;
import qp.standin.Settings;

/**
 * Stand-in of the cloud archives: the slots of the logged-in account in
 * <folder>/cloud/<uid>/slot-<index>.txt, written atomically, in the format of
 * engine/bridge/inprocess/CloudStandIn.cpp.
 */
public final class CloudArchive {
  public interface InitListener {
    void onSuccess();

    void onFailure(int code, String message);

    void onUserChanged(CloudArchive previous, CloudArchive current);
  }

  public interface ListListener {
    void onSuccess(List<Archive> archives);

    void onFailure(int code, String message);
  }

  public interface GetListener {
    void onSuccess(Archive archive);

    void onFailure(int code, String message);
  }

  public interface SaveListener {
    void onSuccess();

    void onFailure(int code, String message);
  }

  private final Path folder;
  /** The listener of the last successful init: it hears of every change of account. */
  private static volatile InitListener told;

  static {
    OperateCenter.watchAccount((before, after) -> {
      InitListener l = told;
      if (l != null) l.onUserChanged(of(before), of(after));
    });
  }

  private CloudArchive(Path folder) {
    this.folder = folder;
  }

  public static void init(String publicKey, InitListener listener) {
    Screens.OPERATE_THREAD.execute(() -> {
      if (publicKey.startsWith("-----BEGIN PUBLIC KEY-----")) {
        told = listener;
        listener.onSuccess();
      } else {
        listener.onFailure(1, "the public key is not a PEM public key");
      }
    });
  }

  public static CloudArchive getCloudArchive() {
    return of(OperateCenter.getInstance().getCurrentAccount());
  }

  private static CloudArchive of(User user) {
    String folder = Settings.get("folder", "");
    if (user == null || folder.isEmpty()) return null;
    return new CloudArchive(Paths.get(folder, "cloud", user.getUid()));
  }

  public void list(ListListener listener) {
    Screens.OPERATE_THREAD.execute(() -> {
      List<Archive> found = new ArrayList<>();
      if (Files.isDirectory(folder)) {
        try (DirectoryStream<Path> files = Files.newDirectoryStream(folder, "*.txt")) {
          for (Path f : files) {
            Archive a = read(f);
            if (a != null) found.add(a);
          }
        } catch (IOException e) {
          listener.onFailure(3, "the archives cannot be listed: " + e.getMessage());
          return;
        }
      }
      found.sort(Comparator.comparingInt(a -> a.index));
      listener.onSuccess(found);
    });
  }

  public void save(Archive archive, SaveListener listener) {
    Screens.OPERATE_THREAD.execute(() -> {
      Path f = folder.resolve("slot-" + archive.index + ".txt");
      Path tmp = folder.resolve("slot-" + archive.index + ".txt.tmp");
      try {
        Files.createDirectories(folder);
        String text = archive.index + "\n" + archive.updateTime + "\n" + escape(archive.title) + "\n" + escape(archive.data) + "\n";
        Files.write(tmp, text.getBytes(StandardCharsets.UTF_8));
        Files.move(tmp, f, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
      } catch (IOException e) {
        listener.onFailure(2, "the file " + f + " cannot be written: " + e.getMessage());
        return;
      }
      listener.onSuccess();
    });
  }

  public void get(int index, GetListener listener) {
    Screens.OPERATE_THREAD.execute(() -> {
      Archive a = read(folder.resolve("slot-" + index + ".txt"));
      if (a != null) listener.onSuccess(a);
      else listener.onFailure(4, "no archive in slot " + index);
    });
  }

  private static Archive read(Path f) {
    try {
      List<String> lines = Files.readAllLines(f, StandardCharsets.UTF_8);
      if (lines.size() < 4) return null;
      return new Archive(Integer.parseInt(lines.get(0)), unescape(lines.get(2)), Integer.parseInt(lines.get(1)),
          unescape(lines.get(3)));
    } catch (IOException | NumberFormatException e) {
      return null;
    }
  }

  private static String escape(String s) {
    return s.replace("\\", "\\\\").replace("\n", "\\n");
  }

  private static String unescape(String s) {
    StringBuilder b = new StringBuilder();
    for (int i = 0; i < s.length(); ++i) {
      char c = s.charAt(i);
      if (c == '\\' && i + 1 < s.length()) {
        char n = s.charAt(++i);
        b.append(n == 'n' ? '\n' : n);
      } else {
        b.append(c);
      }
    }
    return b.toString();
  }
}
